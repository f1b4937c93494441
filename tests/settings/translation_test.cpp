/*
 * Checks how language files translate windows, using a hand-built sample window and then every
 * window the application makes. The sample window shows that controls are found by the dotted path
 * of their named ancestors. It also shows that a later file brings back built-in texts an earlier
 * file replaced, and that a file which failed to load leaves a fresh window as it is. The
 * DeliveredFiles fixture collects the factory's windows and one window of each per-use kind. It
 * compares them key by key with the shipped English and German files, then checks the order in
 * which the localizer translates the factory's windows and signals each one.
 */
#include "model/operator.h"
#include "prompts/scriptedprompts.h"
#include "settings/commandsets.h"
#include "settings/commonoptions.h"
#include "ui/common/localizer.h"
#include "ui/dialogs/compoundeditor.h"
#include "ui/dialogs/frmabout.h"
#include "ui/dialogs/frmcommonoptions.h"
#include "ui/dialogs/frmdeleteconfirmation.h"
#include "ui/dialogs/frmeditcommandparameters.h"
#include "ui/dialogs/frmeditoroptions.h"
#include "ui/dialogs/frmenvvars.h"
#include "ui/dialogs/frmexception.h"
#include "ui/dialogs/frmexportchooseformat.h"
#include "ui/dialogs/frminformationoncommand.h"
#include "ui/dialogs/frminformationonparam.h"
#include "ui/dialogs/frminsertcommand.h"
#include "ui/dialogs/frmlang.h"
#include "ui/dialogs/frmnew.h"
#include "ui/dialogs/frmupdate.h"
#include "ui/main/windowfactory.h"
#include "ui/wizards/frmbackupwizard.h"
#include "ui/wizards/frmcompile.h"
#include "ui/wizards/sourcechooser.h"

#include "common/guiapp.h"
#include "common/settingsfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QVBoxLayout>

#include <map>

namespace {

// Puts the language file signature and a CRLF in front of the body so LoadFromBytes accepts the
// text as a language file; the unloaded-file test below feeds bytes without this prefix.
QByteArray Lng(const QByteArray &body) { return QByteArray(LanguageFileSignature) + "\r\n" + body; }

// The widget is created under parent, so deleting the window deletes it. The object name set here
// is what the translation keys address; an empty name would leave the widget out of every path.
template <typename W> W *Make(const char *name, QWidget *parent) {
    auto *w = new W(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

class TranslationTest : public SettingsTest {
  protected:
    // The GUI application is set up first, then the settings fixture, as in the other settings
    // test fixtures.
    void SetUp() override {
        GuiApp();
        SettingsTest::SetUp();
    }
};

// A window built like the application's: named controls inside named and unnamed containers.
struct SampleWindow {
    // The window's section in a language file is its class name, which for this plain widget is
    // QWidget; that is why the tests below write their keys under [QWidget].
    QWidget window;
    QPushButton *button;
    QCheckBox *check;
    QRadioButton *radio;
    QLabel *label;
    QComboBox *combo;
    QGroupBox *group;
    QAction *newItem;
    QAction *popupItem;
    QLabel *foreignLabel;

    // Builds a fixed tree of named and unnamed widgets and actions with built-in English texts,
    // which the tests compare against after each translation.
    SampleWindow() {
        window.setObjectName("frmSample");
        window.setWindowTitle("Sample");
        auto *bar = Make<QMenuBar>("MainMenu1", &window);
        QMenu *file = bar->addMenu("File");
        file->setObjectName("File1");
        newItem = file->addAction("New");
        newItem->setObjectName("New1");
        auto *popup = Make<QMenu>("PopupMenu1", &window);
        popupItem = popup->addAction("Options");
        popupItem->setObjectName("Options1");
        auto *panel = Make<QWidget>("Panel1", &window);
        // This container has no object name, so it is skipped in the key path: the button's key is
        // Panel1.Button1, not a longer one.
        auto *unnamed = new QWidget(panel);
        button = Make<QPushButton>("Button1", unnamed);
        button->setText("Go");
        group = Make<QGroupBox>("GroupBox1", panel);
        group->setTitle("Group");
        check = Make<QCheckBox>("chkOne", group);
        check->setText("One");
        radio = Make<QRadioButton>("rbTwo", group);
        radio->setText("Two");
        label = Make<QLabel>("lblThree", &window);
        label->setText("Three");
        combo = Make<QComboBox>("cbFour", &window);
        // The built-in items a and b are what an Items.Strings key replaces and what a later file
        // without that key must bring back.
        combo->addItems({"a", "b"});
        // A dialog owned by this window translates itself, not as part of this window.
        auto *other = Make<QDialog>("frmOther", &window);
        // This label has the same name as the window's own lblThree, but it sits inside another
        // dialog, so the key lblThree must not reach it.
        foreignLabel = Make<QLabel>("lblThree", other);
        foreignLabel->setText("Foreign");
    }
};

TEST_F(TranslationTest, ControlsAreAddressedByTheirPathOfNames) {
    SampleWindow s;
    TQVXLanguageFile file;
    // The last key, Button1.Caption, has the right control name but skips Panel1; the button must
    // ignore it, because only the full path from the window counts.
    ASSERT_TRUE(file.LoadFromBytes(Lng("[QWidget]\r\n"
                                       "Caption=Beispiel\r\n"
                                       "Panel1.Button1.Caption=Los\r\n"
                                       "Panel1.GroupBox1.Caption=Gruppe\r\n"
                                       "Panel1.GroupBox1.chkOne.Caption=Eins\r\n"
                                       "Panel1.GroupBox1.chkOne.Hint=Erster Hinweis\r\n"
                                       "Panel1.GroupBox1.rbTwo.Caption=Zwei\r\n"
                                       "lblThree.Hint=Drei erkl\xE4rt\r\n"
                                       "cbFour.Items.Strings=x\\^y\\+z\r\n"
                                       "MainMenu1.File1.Caption=Datei\r\n"
                                       "MainMenu1.File1.New1.Caption=Neu\r\n"
                                       "PopupMenu1.Options1.Caption=Einstellungen\r\n"
                                       "Button1.Caption=wrong path\r\n")));
    TranslateWindow(&s.window, file);
    EXPECT_EQ(s.window.windowTitle(), "Beispiel");
    // Of the two keys that name Button1, only Panel1.Button1.Caption applies.
    EXPECT_EQ(s.button->text(), "Los") << "unnamed containers are not part of the path";
    EXPECT_EQ(s.group->title(), "Gruppe");
    EXPECT_EQ(s.check->text(), "Eins");
    EXPECT_EQ(s.check->toolTip(), "Erster Hinweis");
    EXPECT_EQ(s.radio->text(), "Zwei") << "radio buttons are translated like every other control";
    // lblThree has only a Hint key, so its tooltip changes while its caption keeps the built-in
    // text.
    EXPECT_EQ(s.label->text(), "Three") << "a missing key keeps the text";
    EXPECT_EQ(s.label->toolTip(), QString::fromUtf8("Drei erklärt"));
    // The Items.Strings value x\^y\+z makes three items, the third being z.
    EXPECT_EQ(s.combo->count(), 3);
    EXPECT_EQ(s.combo->itemText(2), "z");
    EXPECT_EQ(s.newItem->text(), "Neu");
    EXPECT_EQ(s.popupItem->text(), "Einstellungen");
    // The dialog inside the window keeps its own text, so TranslateWindow does not descend into
    // child dialogs.
    EXPECT_EQ(s.foreignLabel->text(), "Foreign");
}

// Built-in texts are remembered from the first translation. Translating with a file that lacks a
// key puts the remembered built-in text back, even for keys an earlier file had set.
TEST_F(TranslationTest, AFileWithoutAKeyBringsBackTheBuiltInTextAnEarlierFileReplaced) {
    SampleWindow s;
    TQVXLanguageFile german, partial, none;
    ASSERT_TRUE(german.LoadFromBytes(Lng("[QWidget]\r\nCaption=Beispiel\r\nPanel1.Button1.Caption=Los\r\n"
                                         "Panel1.GroupBox1.rbTwo.Caption=Zwei\r\ncbFour.Items.Strings=x\\^y\r\n"
                                         "MainMenu1.File1.New1.Caption=Neu\r\n")));
    // This file holds only the caption key, so every other text the German file changed must go
    // back to its built-in text.
    ASSERT_TRUE(partial.LoadFromBytes(Lng("[QWidget]\r\nCaption=Muster\r\n")));
    TranslateWindow(&s.window, german);
    // A text the window sets itself, without a key, is never touched.
    s.label->setText("Set by the window");
    // The label's text was set after the first translation and no file has a key for its caption,
    // so that text must survive this pass.
    TranslateWindow(&s.window, partial);
    EXPECT_EQ(s.window.windowTitle(), "Muster");
    EXPECT_EQ(s.button->text(), "Go");
    EXPECT_EQ(s.radio->text(), "Two");
    EXPECT_EQ(s.newItem->text(), "New");
    // The German Items.Strings had replaced the two items; without that key the combo again has
    // the built-in a and b.
    EXPECT_EQ(s.combo->count(), 2);
    EXPECT_EQ(s.combo->itemText(0), "a");
    EXPECT_EQ(s.label->text(), "Set by the window");
    // Again in German, then with no file at all: every built-in text, the caption too.
    TranslateWindow(&s.window, german);
    EXPECT_EQ(s.radio->text(), "Zwei");
    // A file that was never loaded has no keys, so every remembered built-in text comes back, the
    // window title included.
    TranslateWindow(&s.window, none);
    EXPECT_EQ(s.window.windowTitle(), "Sample");
    EXPECT_EQ(s.button->text(), "Go");
    EXPECT_EQ(s.radio->text(), "Two");
}

// Two inputs that must not load: text without the signature, and three bytes that are not a
// language file. The load result is not checked. Translating a fresh window with either file must
// leave the title and the button as built.
TEST_F(TranslationTest, AnUnloadedOrBrokenFileChangesNothing) {
    for (const QByteArray &bytes :
         {QByteArray("[QWidget]\r\nCaption=No signature\r\n"), QByteArray("\xff\xfe\x00", 3)}) {
        SampleWindow s;
        TQVXLanguageFile file;
        file.LoadFromBytes(bytes);
        TranslateWindow(&s.window, file);
        EXPECT_EQ(s.window.windowTitle(), "Sample");
        EXPECT_EQ(s.button->text(), "Go");
    }
}

// Fills m_checked with every window the factory makes, followed by one window of each kind it
// makes for a single use.
class DeliveredFiles : public TranslationTest {
  protected:
    void SetUp() override {
        TranslationTest::SetUp();
        // The windows as the application makes them, then one of each kind it makes for each use.
        m_factory = std::make_unique<TQVXWindowFactory>(
            nullptr, TQVXWindowFactory::Services{m_catalogue, m_options, m_localizer, m_prompts, TempPath("app"), {}});
        for (TQVXDialog *w : m_factory->Windows())
            m_checked.push_back(w);
        m_deleteConfirmation = m_factory->MakeDeleteConfirmation();
        m_checked.push_back(m_deleteConfirmation.get());
        m_exception = m_factory->MakeException();
        m_checked.push_back(m_exception.get());
        m_updateAvailable = m_factory->MakeUpdateAvailable();
        m_checked.push_back(m_updateAvailable.get());
        m_updateProgress = m_factory->MakeUpdateProgress();
        m_checked.push_back(m_updateProgress.get());
        // One compound editor of each kind, chosen by the command's name.
        for (const char *name : {"if", "for", "|", ">"}) {
            auto command = std::make_unique<TQVXCommand>();
            command->Name = name;
            TQVXOperator op;
            op.Command = command.get();
            m_compound.push_back(m_factory->MakeCompoundEditor(op));
            m_checked.push_back(m_compound.back().get());
            m_commands.push_back(std::move(command));
        }
    }
    // The per-use windows and compound editors are released before the factory, and the factory
    // before the base fixture tears down.
    void TearDown() override {
        m_compound.clear();
        m_deleteConfirmation.reset();
        m_exception.reset();
        m_updateAvailable.reset();
        m_updateProgress.reset();
        m_factory.reset();
        TranslationTest::TearDown();
    }
    // Collects a window's translatable key and text pairs into a sorted map, so two sets of texts
    // can be compared with == regardless of order. A key listed twice keeps its last text.
    static std::map<QString, QString> TextsOf(QWidget *w) {
        std::map<QString, QString> texts;
        for (const auto &[key, text] : TranslatableTexts(w))
            texts[key] = text;
        return texts;
    }

    TQVXOptions m_options;
    TQVXScriptedPrompts m_prompts;
    TQVXLocalizer m_localizer;
    TQVXCommandCatalogue m_catalogue{TempPath("app")};
    std::unique_ptr<TQVXWindowFactory> m_factory;
    std::unique_ptr<TfrmDeleteConfirmation> m_deleteConfirmation;
    std::unique_ptr<TfrmException> m_exception;
    std::unique_ptr<TfrmUpdateAvailable> m_updateAvailable;
    std::unique_ptr<TfrmUpdate> m_updateProgress;
    std::vector<std::unique_ptr<TQVXCommand>> m_commands;
    std::vector<std::unique_ptr<TQVXCompoundEditor>> m_compound;
    std::vector<QWidget *> m_checked; // every window the language files must translate
};

// For each window the section is the class name. English must hold exactly the built-in keys with
// the built-in texts, and German must hold the same number of keys, each of them present.
// Translating to German must set every text to its German value; translating back to English must
// restore the full built-in map.
TEST_F(DeliveredFiles, EnglishHasEveryKeyWithTheBuiltInTextAndGermanTranslatesEveryOne) {
    TQVXLanguageFile english, german;
    ASSERT_TRUE(english.LoadFromFile(QUIVEX_SOURCE_DATA "/Language/Quivex.english.lng"));
    ASSERT_TRUE(german.LoadFromFile(QUIVEX_SOURCE_DATA "/Language/Quivex.german.lng"));
    for (QWidget *w : m_checked) {
        const QString section = QString::fromLatin1(w->metaObject()->className());
        const auto builtIn = TextsOf(w);
        ASSERT_FALSE(builtIn.empty());
        // Comparing key counts catches extra keys in a file: every built-in key is also checked
        // for presence, so equal counts leave no room for keys the window lacks.
        EXPECT_EQ(english.Keys(section).size(), static_cast<qsizetype>(builtIn.size())) << section.toStdString();
        EXPECT_EQ(german.Keys(section).size(), static_cast<qsizetype>(builtIn.size())) << section.toStdString();
        for (const auto &[key, text] : builtIn) {
            EXPECT_EQ(english.Value(section, key, "<missing>"), text)
                << section.toStdString() << " " << key.toStdString();
            EXPECT_TRUE(german.Contains(section, key)) << section.toStdString() << " " << key.toStdString();
        }

        TranslateWindow(w, german);
        for (const auto &[key, text] : TextsOf(w))
            EXPECT_EQ(text, german.Value(section, key)) << key.toStdString();
        // A German caption that equals the English one fails here, so each window is really
        // translated.
        EXPECT_NE(w->windowTitle(), builtIn.at("Caption"));
        // Switching back restores every built-in text, as the English file names them all.
        TranslateWindow(w, english);
        EXPECT_EQ(TextsOf(w), builtIn) << section.toStdString();
    }
}

// The spy records the window passed with each WindowTranslated signal. That sequence must equal
// the factory's windows looked up by role from 0 up to Count, so only the factory's role windows
// are signalled, in role order.
TEST_F(DeliveredFiles, TheLocalizerTranslatesTheFactorysWindowsInTheOrderOfTheirRoles) {
    ASSERT_TRUE(m_localizer.Load(QUIVEX_SOURCE_DATA "/Language/Quivex.german.lng"));
    QSignalSpy translated(&m_localizer, &TQVXLocalizer::WindowTranslated);
    m_localizer.TranslateWindows();
    QList<QWidget *> order;
    for (const QList<QVariant> &signal : translated)
        order << signal[0].value<QWidget *>();
    QList<QWidget *> byRole;
    for (int role = 0; role < static_cast<int>(TQVXWindowRole::Count); ++role)
        byRole << m_factory->Window(static_cast<TQVXWindowRole>(role));
    EXPECT_EQ(order, byRole);
    // The start of the fixed order: the find windows, then the parameter editor and its two information windows.
    ASSERT_GE(order.size(), 5);
    EXPECT_STREQ(order[0]->metaObject()->className(), "TfrmFindText");
    EXPECT_STREQ(order[1]->metaObject()->className(), "TfrmReplaceText");
    EXPECT_STREQ(order[2]->metaObject()->className(), "TfrmEditCommandParameters");
    EXPECT_STREQ(order[3]->metaObject()->className(), "TfrmInformationOnParam");
    EXPECT_STREQ(order[4]->metaObject()->className(), "TfrmInformationOnCommand");
    // The title comes from the German file's caption for the Language window.
    EXPECT_EQ(m_factory->Window(TQVXWindowRole::Language)->windowTitle(), "Spracheinstellungen");

    // A window destroyed before the next translation is simply left out.
    delete m_factory->Window(TQVXWindowRole::About);
    m_localizer.TranslateWindows();
    // The first pass signalled each of the n role windows and this one signals n − 1, so the total
    // is 2n − 1; for example, with 20 roles that gives 20 + 19 = 39.
    EXPECT_EQ(translated.count(), 2 * byRole.size() - 1);
}

} // namespace
