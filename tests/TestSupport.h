// Shared test fixtures: a temporary home with the fake desktop installed.
#pragma once

#include "platform/fake/FakePlatform.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <string>
#include <gtest/gtest.h>

namespace tansy::test {

// A fresh temporary folder as $HOME with the fake platform installed; special folder 26 is
// home/.local/share and 40 is home.
class TempHomeTest : public ::testing::Test {
protected:
    void SetUp() override;
    QString home() const { return dir.path() + "/"; }
    QString path(const QString &relative) const { return home() + relative; }

    QTemporaryDir dir;
    platform::fake::FakePlatform fake;
};

QByteArray readFile(const QString &path);
void writeFile(const QString &path, const QByteArray &bytes);
QString sourceFile(const QString &relative);   // a file of the source tree (fixtures)
// Text with line breaks, tabs and characters outside ASCII written out, so a failing case reads well.
std::string esc(const QString &s);

}  // namespace tansy::test
