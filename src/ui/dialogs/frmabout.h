#pragma once
// The About box: product version, copyright and the translation's credits.

#include "ui/common/dialog.h"

class TQVXLocalizer;

class TfrmAbout : public TQVXDialog {
    Q_OBJECT
  public:
    TfrmAbout(const TQVXLocalizer &localizer, TQVXPrompts &prompts, QWidget *parent = nullptr);

    // The three lines "Translation..." shows for the current language file.
    QString TranslationText() const;

  private:
    const TQVXLocalizer &m_localizer;
};
