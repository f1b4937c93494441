#pragma once
// A main window on the offscreen platform with scripted prompts, settings in a
// temporary folder and the delivered command set.

#include "common/settingsfixture.h"

#include "prompts/scriptedprompts.h"
#include "settings/commonoptions.h"
#include "ui/common/localizer.h"
#include "ui/main/frmmain.h"
#include "ui/main/windowfactory.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTabBar>

#include <functional>
#include <memory>

class MainWindowTest : public SettingsTest {
  protected:
    void SetUp() override {
        SettingsTest::SetUp();
        m_catalogue.Load(QString());
        ASSERT_GT(m_catalogue.Commands().Count(), 0);
        m_window = MakeWindow();
    }
    void TearDown() override {
        m_windows.reset();
        m_window.reset();
    }

    // Gives the window the other windows from a factory, as the application does.
    void GiveWindows(const QString &appDir = QStringLiteral(QUIVEX_SOURCE_DATA)) {
        m_windows = std::make_unique<TQVXWindowFactory>(
            m_window.get(),
            TQVXWindowFactory::Services{m_catalogue, m_options, m_localizer, m_prompts, appDir, QString()});
        m_window->SetWindows(m_windows.get());
    }

    std::unique_ptr<TfrmMain> MakeWindow(const QString &appDir = QStringLiteral(QUIVEX_SOURCE_DATA)) {
        QDir().mkpath(TempFolder());
        return std::make_unique<TfrmMain>(m_catalogue, m_options, m_localizer, m_prompts,
                                          TfrmMain::Setup{appDir, TempFolder()});
    }
    // Where windows make their run folders, as the system's temporary folder is for the application.
    QString TempFolder() const { return TempPath("tmp"); }
    QString RunFolder() const { return m_window ? m_window->RunFolder() : QString(); }

    void SetOption(auto member, auto value) {
        TQVXCommonOptions v = m_options.Values();
        v.*member = value;
        m_options.SetValues(v);
    }
    QString Script(const QString &name, const QByteArray &bytes) const {
        const QString path = TempPath(name);
        WriteFile(path, bytes);
        return path;
    }
    static QByteArray Read(const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
    void Trigger(const char *id) {
        QAction *action = m_window->Action(QString::fromLatin1(id));
        ASSERT_NE(action, nullptr) << id;
        action->trigger();
    }
    QStringList TabTexts() const {
        QStringList texts;
        for (int i = 0; i < m_window->Tabs()->count(); ++i)
            texts << m_window->Tabs()->tabText(i);
        return texts;
    }
    // Lets the event loop run until the condition holds or a generous limit passes.
    static bool WaitFor(const std::function<bool()> &condition) {
        QElapsedTimer timer;
        timer.start();
        while (!condition() && timer.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return condition();
    }
    // Types text into the editor as the user does.
    void Type(const QString &text) {
        m_window->Editor()->setFocus();
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(m_window->Editor()->viewport(), &press);
        }
    }
    void PressKey(Qt::Key key) {
        m_window->Editor()->setFocus();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(m_window->Editor()->viewport(), &press);
    }
    // Shows the window and waits until its layout has given the widgets their sizes.
    void ShowWindow() {
        m_window->show();
        ASSERT_TRUE(WaitFor([&] { return m_window->isVisible() && m_window->width() > 0; }));
        QApplication::processEvents();
    }

    TQVXOptions m_options;
    TQVXScriptedPrompts m_prompts;
    TQVXLocalizer m_localizer;
    TQVXCommandCatalogue m_catalogue{QStringLiteral(QUIVEX_SOURCE_DATA)};
    std::unique_ptr<TfrmMain> m_window;
    std::unique_ptr<TQVXWindowFactory> m_windows; // set by GiveWindows
};
