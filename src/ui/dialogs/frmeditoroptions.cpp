#include "ui/dialogs/frmeditoroptions.h"

#include "settings/messages.h"
#include "settings/xmlsettings.h"
#include "ui/common/dialogparts.h"
#include "ui/common/localizer.h"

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

QSpinBox *Spin(const char *name, int low, int high, QWidget *parent) {
    auto *spin = Named<QSpinBox>(name, parent);
    spin->setRange(low, high);
    return spin;
}

QFontComboBox *FontChoice(const char *name, QWidget *parent) {
    auto *font = Named<QFontComboBox>(name, parent);
    font->setFontFilters(QFontComboBox::MonospacedFonts);
    // Its items are the fonts of this system, never translated.
    MarkDynamicText(font);
    return font;
}

QString FontName(const QFontComboBox *box) { return box->currentFont().family(); }

void ShowFont(QFontComboBox *box, const QString &name) {
    box->setCurrentFont(name.isEmpty() ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QFont(name));
}

// A label for a control, in the form's left column.
QLabel *Caption(const char *name, const QString &text, QWidget *buddy, QWidget *parent) {
    auto *label = Named<QLabel>(name, text, parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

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
    spnFontSize = Spin("spnFontSize", TQVXEditorSettings::MinFontSize, TQVXEditorSettings::MaxFontSize, display);
    displayForm->addRow(Caption("lblFont", QStringLiteral("&Font:"), cbFont, display), cbFont);
    displayForm->addRow(Caption("lblFontSize", QStringLiteral("Font &size:"), spnFontSize, display), spnFontSize);
    spnExtraLineSpacing = Spin("spnExtraLineSpacing", 0, TQVXEditorSettings::MaxExtraLineSpacing, display);
    displayForm->addRow(
        Caption("lblExtraLineSpacing", QStringLiteral("E&xtra line spacing:"), spnExtraLineSpacing, display),
        spnExtraLineSpacing);
    spnRightEdge = Spin("spnRightEdge", 0, TQVXEditorSettings::MaxRightEdge, display);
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
    spnGutterFontSize =
        Spin("spnGutterFontSize", TQVXEditorSettings::MinFontSize, TQVXEditorSettings::MaxFontSize, gutter);
    gutterForm->addRow(Caption("lblGutterFontSize", QStringLiteral("Gutter font si&ze:"), spnGutterFontSize, gutter),
                       spnGutterFontSize);
    layout->addWidget(gutter);

    auto *typing = Named<QGroupBox>("gbTyping", QStringLiteral("Typing"), content);
    auto *typingForm = new QFormLayout(typing);
    spnTabWidth = Spin("spnTabWidth", TQVXEditorSettings::MinTabWidth, TQVXEditorSettings::MaxTabWidth, typing);
    typingForm->addRow(Caption("lblTabWidth", QStringLiteral("&Tab width:"), spnTabWidth, typing), spnTabWidth);
    chkTabsToSpaces = Named<QCheckBox>("chkTabsToSpaces", QStringLiteral("Tab key inserts &blanks"), typing);
    typingForm->addRow(chkTabsToSpaces);
    cbInsertCaret = Named<QComboBox>("cbInsertCaret", typing);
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
}

TQVXEditorSettings TfrmEditorOptionsDialog::Stored() const {
    TQVXXmlSettings file(m_settingsFile.isEmpty() ? TQVXXmlSettings::DefaultFilePath() : m_settingsFile);
    file.Load();
    return ReadEditorSettings(file);
}

void TfrmEditorOptionsDialog::showEvent(QShowEvent *event) {
    Show(Stored());
    TQVXDialog::showEvent(event);
}

void TfrmEditorOptionsDialog::Show(const TQVXEditorSettings &s) {
    ShowFont(cbFont, s.FontName);
    spnFontSize->setValue(s.FontSize);
    chkGutterVisible->setChecked(s.GutterVisible);
    ShowFont(cbGutterFont, s.GutterFontName);
    spnGutterFontSize->setValue(s.GutterFontSize);
    chkWordWrap->setChecked(s.WordWrap);
    spnTabWidth->setValue(s.TabWidth);
    chkTabsToSpaces->setChecked(s.TabsToSpaces);
    spnRightEdge->setValue(s.RightEdge);
    edtRightEdgeColor->setText(s.RightEdgeColor);
    spnExtraLineSpacing->setValue(s.ExtraLineSpacing);
    cbInsertCaret->setCurrentIndex(s.BlockInsertCaret ? 1 : 0);
    cbOverwriteCaret->setCurrentIndex(s.BlockOverwriteCaret ? 1 : 0);
    edtSelectedColor->setText(s.SelectedColor);
    chkOverwrite->setChecked(!s.InsertMode);
}

TQVXEditorSettings TfrmEditorOptionsDialog::Current() const {
    TQVXEditorSettings s;
    s.FontName = FontName(cbFont);
    s.FontSize = spnFontSize->value();
    s.GutterVisible = chkGutterVisible->isChecked();
    s.GutterFontName = FontName(cbGutterFont);
    s.GutterFontSize = spnGutterFontSize->value();
    s.WordWrap = chkWordWrap->isChecked();
    s.TabWidth = spnTabWidth->value();
    s.TabsToSpaces = chkTabsToSpaces->isChecked();
    s.RightEdge = spnRightEdge->value();
    s.RightEdgeColor = edtRightEdgeColor->text().trimmed();
    s.ExtraLineSpacing = spnExtraLineSpacing->value();
    s.BlockInsertCaret = cbInsertCaret->currentIndex() == 1;
    s.BlockOverwriteCaret = cbOverwriteCaret->currentIndex() == 1;
    s.SelectedColor = edtSelectedColor->text().trimmed();
    s.InsertMode = !chkOverwrite->isChecked();
    return s;
}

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
    TQVXXmlSettings file(m_settingsFile.isEmpty() ? TQVXXmlSettings::DefaultFilePath() : m_settingsFile);
    file.Load();
    WriteEditorSettings(file, settings);
    // A file that cannot be written leaves the editor with the settings for this run.
    if (!file.Save()) Prompts().Warning(Msg(TQVXMsg::Msg_EditorSettingsNotSaved));
    emit SettingsApplied(settings);
}
