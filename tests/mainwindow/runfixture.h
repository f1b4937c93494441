#pragma once
// The main window with a stand-in interpreter: a small shell program that runs
// the script named in the run line as a shell script (without its carriage
// returns), so tests of running need
// neither Windows nor wine and see real child processes.

#include "mainwindowfixture.h"

#include "documents/consoletranscript.h"
#include "ui/main/consoleiohandler.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

class RunTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        const QString standIn = TempPath(QStringLiteral("interpreter.sh"));
        WriteFile(standIn, "#!/bin/sh\n"
                           "eval \"set -- $QUIVEX_RUN_LINE\"\n"
                           "script=\"$1\"; shift\n"
                           "exec sh -c \"$(tr -d '\\r' < \"$script\")\" \"$script\" \"$@\"\n");
        QFile::setPermissions(standIn, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        SetOption(&TQVXCommonOptions::optInterpreter, standIn);
    }

    TQVXOpenedFile *Open(const QString &name, const QByteArray &script) {
        return m_window->Workspace().OpenFile(Script(name, script), TQVXModeRule::User);
    }
    QStringList Output() const {
        const TQVXOpenedFile *d = m_window->ActiveDocument();
        return d ? d->ConsoleText.Text().split(QLatin1Char('\n')) : QStringList();
    }
    bool Ended() const { return !m_window->Console()->IsRunning(); }
    template <typename T> T *Child(const char *name) const {
        return m_window->findChild<T *>(QString::fromLatin1(name));
    }
    void TypeInput(const QString &text) {
        auto *input = Child<QLineEdit>("edtConsoleInput");
        input->setText(text);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(input, &enter);
    }
};
