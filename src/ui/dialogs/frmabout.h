#pragma once
// The About box: product version, copyright and the translation's credits.

#include <QDialog>

class TQVXLocalizer;
class UserPrompts;

class TfrmAbout : public QDialog {
    Q_OBJECT
  public:
    TfrmAbout(const TQVXLocalizer &localizer, UserPrompts &prompts, QWidget *parent = nullptr);

    // The three lines "Translation..." shows for the current language file.
    QString TranslationText() const;

  private:
    const TQVXLocalizer &m_localizer;
    UserPrompts &m_prompts;
};
