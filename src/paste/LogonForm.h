// Logon clips: a text clip holding a web address and, on lines that begin with an apostrophe,
// the entries a site's logon form asks for (user name, password, ...). After "Net" the small
// always-on-top logon window lists the entries; a click on one types it into the field that has
// the focus in the application the user last worked in, replacing what the field held, and
// moves on to the next field. "Back" and "Forward" move between fields, "Log On" presses Enter.
//
// The entries are often passwords, kept in clear text in the clip as the clip format has it. They
// leave the window only as keystrokes: never on the clipboard, in the help panel, or in any log,
// and the window forgets them when it closes.
#pragma once

#include "platform/Platform.h"

#include <QStringList>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

class QLabel;
class QPushButton;

namespace tansy::paste {

// The entries of a logon clip's text: of the first 20 lines, and of everything after the 20th
// line break taken as one piece, each piece that begins with "'" once blanks are trimmed at both
// ends, without that apostrophe.
QStringList ExtractLogonItems(const QString &text);

// Keystrokes that type a text exactly as written: the characters the keystroke grammar reads as
// keys or modifiers ("+", "^", "%", "~", parentheses and braces) are typed as themselves.
QString literalKeys(const QString &text);

class LogonForm : public QWidget {
    Q_OBJECT
public:
    static constexpr int ShownItems = 12;
    static constexpr int AlwaysShownItems = 5;

    // `pasteTarget` tells where keystrokes go (the application the user last worked in).
    LogonForm(const QStringList &items, std::function<platform::WindowId()> pasteTarget, QWidget *parent = nullptr);
    ~LogonForm() override;

    std::array<QLabel *, ShownItems> itemLabels{};
    QPushButton *forwardButton = nullptr, *backButton = nullptr, *logOnButton = nullptr, *closeButton = nullptr;
    QLabel *helpText = nullptr;

    // What a release does on item `index` (0-based), "Back", "Forward" and "Log On".
    void typeItem(int index);
    void pressKey(const QString &keys);
    // The item highlighted under the pointer; -1 for none.
    int highlighted() const { return m_highlighted; }

    // The keystroke sender (tests record it).
    std::function<void(const QString &keys, int16_t wait)> sendKeys;
    std::function<void()> processEvents;

signals:
    // The window closed (its entries are already forgotten).
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void showHelp(const QString &key);
    void highlight(int index);
    void bringTargetForward();
    void forgetItems();

    QStringList m_items;
    std::function<platform::WindowId()> m_pasteTarget;
    QString m_helpKey;
    int m_highlighted = -1;
};

}  // namespace tansy::paste
