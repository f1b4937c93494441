/*
 * Builds the editor options form from three group boxes of named controls and binds them to the
 * editor settings through an option-control table created at the end of the constructor. Each
 * showing reads the settings file again and loads its values into the controls. OK first checks
 * both colour fields, then stores the controls into a settings value, writes it into the loaded
 * file, saves it and emits SettingsApplied. Stored reads the file, Show fills the controls and
 * Current reads them back; none of them keeps the settings between calls.
 */
#include "ui/dialogs/frmeditoroptions.h"

#include "settings/messages.h"
#include "settings/xmlsettings.h"
#include "ui/common/dialogparts.h"
#include "ui/common/localizer.h"
#include "ui/common/optioncontrols.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Its range comes from the option table.
QSpinBox *Spin(const char *name, QWidget *parent) { return Named<QSpinBox>(name, parent); }

// Only monospaced fonts are offered, both for the text and for the gutter.
QFontComboBox *FontChoice(const char *name, QWidget *parent) {
    auto *font = Named<QFontComboBox>(name, parent);
    font->setFontFilters(QFontComboBox::MonospacedFonts);
    // Its items are the fonts of this system, never translated.
    MarkDynamicText(font);
    return font;
}

// A label for a control, in the form's left column.
QLabel *Caption(const char *name, const QString &text, QWidget *buddy, QWidget *parent) {
    // The buddy makes the ampersand letter in the caption move focus to its control, as in
    // "&Font:" with Alt+F.
    auto *label = Named<QLabel>(name, text, parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

// Every control is created under an object name, and the option controls are built only after all
// of them and the content are in place.
TfrmEditorOptionsDialog::TfrmEditorOptionsDialog(TQVXPrompts &prompts, QString settingsFile, QWidget *parent)
    : TQVXDialog(prompts, QStringLiteral("EditorOptions"), parent), m_settingsFile(std::move(settingsFile)) {
    setObjectName(QStringLiteral("frmEditorOptionsDialog"));
    setWindowTitle(QStringLiteral("Editor Options"));
    auto *content = new QWidget(this);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *display = Named<QGroupBox>("gbDisplay", QStringLiteral("Display"), content);
    auto *displayForm = new QFormLayout(display);
    cbFont = FontChoice("cbFont", display);
    spnFontSize = Spin("spnFontSize", display);
    displayForm->addRow(Caption("lblFont", QStringLiteral("&Font:"), cbFont, display), cbFont);
    displayForm->addRow(Caption("lblFontSize", QStringLiteral("Font &size:"), spnFontSize, display), spnFontSize);
    spnExtraLineSpacing = Spin("spnExtraLineSpacing", display);
    displayForm->addRow(
        Caption("lblExtraLineSpacing", QStringLiteral("E&xtra line spacing:"), spnExtraLineSpacing, display),
        spnExtraLineSpacing);
    spnRightEdge = Spin("spnRightEdge", display);
    // Qt shows this text while the spin box stands at its minimum, so the lowest right-edge value
    // reads "-" instead of a number.
    spnRightEdge->setSpecialValueText(QStringLiteral("-"));
    displayForm->addRow(Caption("lblRightEdge", QStringLiteral("&Right edge (column):"), spnRightEdge, display),
                        spnRightEdge);
    edtRightEdgeColor = Named<QLineEdit>("edtRightEdgeColor", display);
    displayForm->addRow(Caption("lblRightEdgeColor", QStringLiteral("Right edge &colour:"), edtRightEdgeColor, display),
                        edtRightEdgeColor);
    edtSelectedColor = Named<QLineEdit>("edtSelectedColor", display);
    displayForm->addRow(Caption("lblSelectedColor", QStringLiteral("Se&lection colour:"), edtSelectedColor, display),
                        edtSelectedColor);
    chkWordWrap = Named<QCheckBox>("chkWordWrap", QStringLiteral("&Word wrap"), display);
    displayForm->addRow(chkWordWrap);
    layout->addWidget(display);

    auto *gutter = Named<QGroupBox>("gbGutter", QStringLiteral("Gutter"), content);
    auto *gutterForm = new QFormLayout(gutter);
    chkGutterVisible = Named<QCheckBox>("chkGutterVisible", QStringLiteral("Show line &numbers"), gutter);
    gutterForm->addRow(chkGutterVisible);
    cbGutterFont = FontChoice("cbGutterFont", gutter);
    gutterForm->addRow(Caption("lblGutterFont", QStringLiteral("Gutter f&ont:"), cbGutterFont, gutter), cbGutterFont);
    spnGutterFontSize = Spin("spnGutterFontSize", gutter);
    gutterForm->addRow(Caption("lblGutterFontSize", QStringLiteral("Gutter font si&ze:"), spnGutterFontSize, gutter),
                       spnGutterFontSize);
    layout->addWidget(gutter);

    auto *typing = Named<QGroupBox>("gbTyping", QStringLiteral("Typing"), content);
    auto *typingForm = new QFormLayout(typing);
    spnTabWidth = Spin("spnTabWidth", typing);
    typingForm->addRow(Caption("lblTabWidth", QStringLiteral("&Tab width:"), spnTabWidth, typing), spnTabWidth);
    chkTabsToSpaces = Named<QCheckBox>("chkTabsToSpaces", QStringLiteral("Tab key inserts &blanks"), typing);
    typingForm->addRow(chkTabsToSpaces);
    cbInsertCaret = Named<QComboBox>("cbInsertCaret", typing);
    // Both caret lists hold the same two items in the same order: index 0 is Line and index 1 is
    // Block.
    cbInsertCaret->addItems({QStringLiteral("Line"), QStringLiteral("Block")});
    typingForm->addRow(Caption("lblInsertCaret", QStringLiteral("&Insert caret:"), cbInsertCaret, typing),
                       cbInsertCaret);
    cbOverwriteCaret = Named<QComboBox>("cbOverwriteCaret", typing);
    cbOverwriteCaret->addItems({QStringLiteral("Line"), QStringLiteral("Block")});
    typingForm->addRow(Caption("lblOverwriteCaret", QStringLiteral("O&verwrite caret:"), cbOverwriteCaret, typing),
                       cbOverwriteCaret);
    chkOverwrite = Named<QCheckBox>("chkOverwrite", QStringLiteral("Overwrite &mode"), typing);
    typingForm->addRow(chkOverwrite);
    layout->addWidget(typing);
    SetContent(content);
    // Load and Store in Show and Current go through this object and the option table; nothing else
    // copies values between the settings and the controls.
    m_controls = new TQVXOptionControls<TQVXEditorSettings>(this, EditorOptionTable());
}

TQVXEditorSettings TfrmEditorOptionsDialog::Stored() const {
    // An empty path means the user's default settings file, and the file is loaded again on every
    // call, so the result shows what is on disk now, not what the controls hold.
    TQVXXmlSettings file(m_settingsFile.isEmpty() ? TQVXXmlSettings::DefaultFilePath() : m_settingsFile);
    file.Load();
    return ReadEditorSettings(file);
}

void TfrmEditorOptionsDialog::showEvent(QShowEvent *event) {
    // The controls are reset from the file each time the dialog opens, so edits left by a
    // cancelled showing are dropped.
    Show(Stored());
    TQVXDialog::showEvent(event);
}

void TfrmEditorOptionsDialog::Show(const TQVXEditorSettings &s) { m_controls->Load(s); }

TQVXEditorSettings TfrmEditorOptionsDialog::Current() const {
    TQVXEditorSettings s;
    m_controls->Store(s);
    return s;
}

// The right edge colour is checked before the selection colour; the first invalid one gets the
// focus, and its trimmed text goes into the message.
TQVXValidation TfrmEditorOptionsDialog::Validate() {
    for (QLineEdit *edit : {edtRightEdgeColor, edtSelectedColor})
        if (!QColor::isValidColorName(edit->text().trimmed())) {
            edit->setFocus();
            return {Msg(TQVXMsg::Msg_NotAColour).arg(edit->text().trimmed())};
        }
    return {};
}

void TfrmEditorOptionsDialog::Apply() {
    const TQVXEditorSettings settings = Current();
    // The file is loaded before the editor settings are written, so the write starts from its
    // current contents rather than an empty file.
    TQVXXmlSettings file(m_settingsFile.isEmpty() ? TQVXXmlSettings::DefaultFilePath() : m_settingsFile);
    file.Load();
    WriteEditorSettings(file, settings);
    // A file that cannot be written leaves the editor with the settings for this run.
    if (!file.Save()) Prompts().Warning(Msg(TQVXMsg::Msg_EditorSettingsNotSaved));
    // The signal is sent whether or not saving succeeded.
    emit SettingsApplied(settings);
}
