// The bulk paste dialog: shows the spacing keys typed after each clip, records new ones
// ("Record New Keystrokes", then the keys themselves), and sets text stripping. "Paste" goes
// on to the bulk paste, "Cancel" or the close box does not; either way what the dialog leaves
// in force is kept for the next bulk paste.
#pragma once

#include "paste/SpacingRecorder.h"
#include "storage/BulkSettings.h"

#include <QDialog>
#include <QHash>

class QCheckBox;
class QLabel;
class QPushButton;

namespace tansy::paste {

// The box that takes the keys while recording: every key but Escape (which closes the
// dialog) is recorded, Tab and Enter included, instead of moving the focus or pressing a button.
class KeyRecorderBox : public QWidget {
    Q_OBJECT
public:
    explicit KeyRecorderBox(QWidget *parent);
    SpacingRecorder recorder;

signals:
    void recorded();

protected:
    bool event(QEvent *event) override;
};

class BulkForm : public QDialog {
    Q_OBJECT
public:
    explicit BulkForm(const storage::BulkSettings &current, QWidget *parent = nullptr);

    // The spacing and the strip option as the dialog leaves them.
    const storage::BulkSettings &settings() const { return m_settings; }
    // Closed by "Cancel" or the close box.
    bool cancelled() const { return m_cancelled; }

    // The help panel shows the text of a help key ("strip", "recordbtn", ...).
    void showHelp(const QString &key);
    QString helpTitleText() const;

    QLabel *spacingDisplay = nullptr;
    QPushButton *recordButton = nullptr, *pasteButton = nullptr, *cancelButton = nullptr;
    QCheckBox *stripOption = nullptr;
    QLabel *helpTitle = nullptr, *helpText = nullptr;
    KeyRecorderBox *recorderBox = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    void startRecording();

    storage::BulkSettings m_settings;
    bool m_cancelled = false;
    QHash<QObject *, QString> m_helpKeys;   // control -> its help key
};

// Opens the dialog modally, centred on the screen (topmost when asked). `settings` takes what
// the dialog leaves in force; false when it was cancelled.
bool chooseSpacing(QWidget *parent, storage::BulkSettings &settings, bool topmost);

}  // namespace tansy::paste
