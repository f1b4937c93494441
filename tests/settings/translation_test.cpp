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
#include "ui/dialogs/frmexportchooseformat.h"
#include "ui/dialogs/frminformationoncommand.h"
#include "ui/dialogs/frminformationonparam.h"
#include "ui/dialogs/frminsertcommand.h"
#include "ui/dialogs/frmlang.h"
#include "ui/dialogs/frmnew.h"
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

QByteArray Lng(const QByteArray &body) { return QByteArray(LanguageFileSignature) + "\r\n" + body; }

template <typename W> W *Make(const char *name, QWidget *parent) {
    auto *w = new W(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

class TranslationTest : public SettingsTest {
  protected:
    void SetUp() override {
        GuiApp();
        SettingsTest::SetUp();
    }
};

// A window built like the application's: named controls inside named and unnamed containers.
struct SampleWindow {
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
        combo->addItems({"a", "b"});
        // A dialog owned by this window translates itself, not as part of this window.
        auto *other = Make<QDialog>("frmOther", &window);
        foreignLabel = Make<QLabel>("lblThree", other);
        foreignLabel->setText("Foreign");
    }
};

TEST_F(TranslationTest, ControlsAreAddressedByTheirPathOfNames) {
    SampleWindow s;
    TQVXLanguageFile file;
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
    EXPECT_EQ(s.button->text(), "Los") << "unnamed containers are not part of the path";
    EXPECT_EQ(s.group->title(), "Gruppe");
    EXPECT_EQ(s.check->text(), "Eins");
    EXPECT_EQ(s.check->toolTip(), "Erster Hinweis");
    EXPECT_EQ(s.radio->text(), "Two") << "radio buttons keep their texts";
    EXPECT_EQ(s.label->text(), "Three") << "a missing key keeps the text";
    EXPECT_EQ(s.label->toolTip(), QString::fromUtf8("Drei erklärt"));
    EXPECT_EQ(s.combo->count(), 3);
    EXPECT_EQ(s.combo->itemText(2), "z");
    EXPECT_EQ(s.newItem->text(), "Neu");
    EXPECT_EQ(s.popupItem->text(), "Einstellungen");
    EXPECT_EQ(s.foreignLabel->text(), "Foreign");
}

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

class DeliveredFiles : public TranslationTest {
  protected:
    void SetUp() override {
        TranslationTest::SetUp();
        m_options.ReadAll();
        m_common = std::make_unique<TfrmCommonOptions>(m_options, m_prompts);
        m_about = std::make_unique<TfrmAbout>(m_localizer, m_prompts);
        m_lang = std::make_unique<TfrmLang>(m_catalogue, m_localizer, m_prompts, TempPath("app"), QString());
        m_windows = {m_lang.get(), m_about.get(), m_common.get()};
        m_insert = std::make_unique<TfrmInsertCommand>(m_catalogue, m_options, m_prompts);
        m_parameters = std::make_unique<TfrmEditCommandParameters>(m_options, m_prompts);
        m_alsoChecked = {&m_deleteConfirmation,
                         m_insert.get(),
                         m_insert->SearchDialog(),
                         m_parameters.get(),
                         &m_commandInformation,
                         &m_paramInformation,
                         &m_envVars,
                         &m_new,
                         &m_exportFormat,
                         &m_editorOptions};
        m_chooser = std::make_unique<TfrmChooseSourceTypeToAdd>(m_prompts, nullptr, TempPath("chooser.xml"));
        m_alsoChecked.push_back(m_chooser.get());
        m_backup = std::make_unique<TfrmBackupWizard>(m_prompts, *m_chooser);
        m_alsoChecked.push_back(m_backup.get());
        m_compile = std::make_unique<TfrmCompile>(*m_chooser, m_options, m_prompts, TempPath("app"), nullptr,
                                                  TempPath("compile.xml"));
        m_alsoChecked.push_back(m_compile.get());
        // One compound editor of each kind, chosen by the command's name.
        const TQVXCompoundServices services{m_prompts, m_catalogue.Commands(), nullptr, nullptr, nullptr};
        for (const char *name : {"if", "for", "|", ">"}) {
            auto command = std::make_unique<TQVXCommand>();
            command->Name = name;
            TQVXOperator op;
            op.Command = command.get();
            m_compound.push_back(MakeCompoundEditor(services, op, nullptr));
            m_alsoChecked.push_back(m_compound.back().get());
            m_commands.push_back(std::move(command));
        }
    }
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
    TfrmNew m_new{m_prompts, TempPath("app/Templates")};
    TfrmExportChooseFormat m_exportFormat{m_prompts};
    std::unique_ptr<TfrmCommonOptions> m_common;
    std::unique_ptr<TfrmAbout> m_about;
    std::unique_ptr<TfrmLang> m_lang;
    std::vector<QWidget *> m_windows;
    // Checked against the files like the others, but left out of the order test.
    TfrmDeleteConfirmation m_deleteConfirmation{m_prompts};
    std::unique_ptr<TfrmInsertCommand> m_insert;
    std::unique_ptr<TfrmEditCommandParameters> m_parameters;
    TfrmInformationOnCommand m_commandInformation{m_options, m_prompts};
    TfrmInformationOnParam m_paramInformation{m_options, m_prompts};
    TfrmEnvVars m_envVars{m_prompts};
    TfrmEditorOptionsDialog m_editorOptions{m_prompts, TempPath("editor.xml")};
    std::vector<std::unique_ptr<TQVXCommand>> m_commands;
    std::vector<std::unique_ptr<TQVXCompoundEditor>> m_compound;
    std::vector<QWidget *> m_alsoChecked;
    std::unique_ptr<TfrmChooseSourceTypeToAdd> m_chooser;
    std::unique_ptr<TfrmBackupWizard> m_backup;
    std::unique_ptr<TfrmCompile> m_compile;
};

TEST_F(DeliveredFiles, EnglishHasEveryKeyWithTheBuiltInTextAndGermanTranslatesEveryOne) {
    TQVXLanguageFile english, german;
    ASSERT_TRUE(english.LoadFromFile(QUIVEX_SOURCE_DATA "/Language/Quivex.english.lng"));
    ASSERT_TRUE(german.LoadFromFile(QUIVEX_SOURCE_DATA "/Language/Quivex.german.lng"));
    std::vector<QWidget *> checked = m_windows;
    checked.insert(checked.end(), m_alsoChecked.begin(), m_alsoChecked.end());
    for (QWidget *w : checked) {
        const QString section = QString::fromLatin1(w->metaObject()->className());
        const auto builtIn = TextsOf(w);
        ASSERT_FALSE(builtIn.empty());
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
        EXPECT_NE(w->windowTitle(), builtIn.at("Caption"));
        // Switching back restores every built-in text, as the English file names them all.
        TranslateWindow(w, english);
        EXPECT_EQ(TextsOf(w), builtIn) << section.toStdString();
    }
}

TEST_F(DeliveredFiles, TheLocalizerTranslatesWindowsInTheFixedOrder) {
    for (QWidget *w : m_windows)
        m_localizer.RegisterWindow(w);
    ASSERT_TRUE(m_localizer.Load(QUIVEX_SOURCE_DATA "/Language/Quivex.german.lng"));
    QSignalSpy translated(&m_localizer, &TQVXLocalizer::WindowTranslated);
    m_localizer.TranslateWindows();
    ASSERT_EQ(translated.count(), 3);
    EXPECT_EQ(translated[0][0].value<QWidget *>(), m_common.get());
    EXPECT_EQ(translated[1][0].value<QWidget *>(), m_about.get());
    EXPECT_EQ(translated[2][0].value<QWidget *>(), m_lang.get());
    EXPECT_EQ(m_lang->windowTitle(), "Spracheinstellungen");

    // A window destroyed before the next translation is simply left out.
    m_about.reset();
    m_localizer.TranslateWindows();
    EXPECT_EQ(translated.count(), 5);
}

} // namespace
