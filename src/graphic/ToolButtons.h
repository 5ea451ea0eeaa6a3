// The buttons of the drawing editor's tool frames: named, never taking the focus from the
// canvas or the text box, and added a column of them at a time.
#pragma once

#include <QGridLayout>
#include <QPushButton>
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

}  // namespace tansy::graphic
