#pragma once
// The editor options dialog: fonts, gutter, word wrap, tabs, right edge, line
// spacing, caret shapes, selection colour and insert or overwrite of the
// Professional Mode editor. OK stores them in the XML settings file and
// announces them, so the editor shows them at once and at every start.

#include "settings/editorsettings.h"
#include "ui/common/dialog.h"

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLineEdit;
class QSpinBox;
template <typename Values> class TQVXOptionControls;

class TfrmEditorOptionsDialog : public TQVXDialog {
    Q_OBJECT
  public:
    // settingsFile: the XML settings file; empty for the user's own.
    TfrmEditorOptionsDialog(TQVXPrompts &prompts, QString settingsFile = QString(), QWidget *parent = nullptr);

    // The stored settings, read again from the file.
    TQVXEditorSettings Stored() const;
    // Fills the controls with the settings.
    void Show(const TQVXEditorSettings &settings);
    // What the controls hold now.
    TQVXEditorSettings Current() const;

  signals:
    void SettingsApplied(const TQVXEditorSettings &settings);

  protected:
    void showEvent(QShowEvent *event) override;
    TQVXValidation Validate() override;
    void Apply() override;

  private:
    QString m_settingsFile;
    TQVXOptionControls<TQVXEditorSettings> *m_controls = nullptr;
    QFontComboBox *cbFont;
    QSpinBox *spnFontSize;
    QCheckBox *chkGutterVisible;
    QFontComboBox *cbGutterFont;
    QSpinBox *spnGutterFontSize;
    QCheckBox *chkWordWrap;
    QSpinBox *spnTabWidth;
    QCheckBox *chkTabsToSpaces;
    QSpinBox *spnRightEdge;
    QLineEdit *edtRightEdgeColor;
    QSpinBox *spnExtraLineSpacing;
    QComboBox *cbInsertCaret;
    QComboBox *cbOverwriteCaret;
    QLineEdit *edtSelectedColor;
    QCheckBox *chkOverwrite;
};
