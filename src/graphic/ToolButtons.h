// The buttons of the drawing editor's tool frames: named, never taking the focus from the
// canvas or the text box, and added a column of them at a time.
#pragma once

#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>
#include <initializer_list>
#include <vector>

namespace tansy::graphic {

inline QPushButton *toolButton(const QString &caption, QWidget *parent, const QString &name)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Frames put away while a mode (a drawing, cropping) has the screen: hidden and disabled, so
// that their Alt keys do nothing either; brought back shown and enabled.
inline void putFramesAway(std::initializer_list<QWidget *> frames, bool away)
{
    for (QWidget *frame : frames) {
        frame->setVisible(!away);
        frame->setEnabled(!away);
    }
}

struct ToolCommand {
    const char *caption, *name;
    std::function<void()> run;
};

// One button a row below what `body`'s grid holds; returns them in order.
inline std::vector<QPushButton *> addToolColumn(QWidget *body, std::initializer_list<ToolCommand> commands)
{
    auto *grid = qobject_cast<QGridLayout *>(body->layout());
    std::vector<QPushButton *> added;
    for (const ToolCommand &command : commands) {
        QPushButton *b = toolButton(QString::fromUtf8(command.caption), body, QString::fromLatin1(command.name));
        QObject::connect(b, &QPushButton::clicked, b, command.run);
        grid->addWidget(b, grid->rowCount(), 0);
        added.push_back(b);
    }
    return added;
}

// A modal dialog of pictures, each on a white button named `namePrefix` + its number and called
// what `nameOf` says for screen readers: a click answers its number, "Cancel" or Esc -1.
inline int choosePicture(QWidget *parent, const QString &title, const QString &text, const std::vector<QPixmap> &pictures,
                         QSize box, int columns, const QString &namePrefix, const std::function<QString(int)> &nameOf)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setObjectName(title.trimmed());
    auto *layout = new QVBoxLayout(&dialog);
    if (!text.isEmpty()) {
        auto *label = new QLabel(text, &dialog);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    auto *grid = new QGridLayout;
    layout->addLayout(grid);
    int answer = -1;
    for (int n = 0; n < int(pictures.size()); ++n) {
        auto *b = new QPushButton(&dialog);
        b->setObjectName(namePrefix + QString::number(n));
        b->setAccessibleName(nameOf(n));
        b->setFixedSize(box + QSize(8, 8));
        b->setStyleSheet(QStringLiteral("QPushButton { background: white; }"));
        b->setIcon(QIcon(pictures[size_t(n)]));
        b->setIconSize(box);
        QObject::connect(b, &QPushButton::clicked, &dialog, [&dialog, &answer, n] {
            answer = n;
            dialog.accept();
        });
        grid->addWidget(b, n / columns, n % columns);
    }
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    layout->addWidget(cancel);
    dialog.exec();
    return answer;
}

}  // namespace tansy::graphic
