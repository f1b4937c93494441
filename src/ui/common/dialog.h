#pragma once
// TQVXDialog: the base of the system's dialogs. It owns the window's help topic
// (F1, the Help key and the Help button open it), builds the OK, Cancel and Help
// row, and runs a check on OK that keeps the dialog open with its message.

#include "prompts/prompts.h"

#include <QDialog>
#include <QFlags>

#include <initializer_list>

class QHBoxLayout;
class QKeyEvent;
class QShowEvent;

// What the check on OK found; an empty message lets the dialog close, unless
// the check asked the user itself and the answer was to stay.
struct TQVXValidation {
    QString Message;
    TQVXPromptKind Kind = TQVXPromptKind::Error;
    bool KeepOpen = false;
};

class TQVXDialog : public QDialog {
    Q_OBJECT
  public:
    enum Button { OK = 0x1, Cancel = 0x2, Help = 0x4 };
    Q_DECLARE_FLAGS(Buttons, Button)

    // An empty help topic leaves F1 to the dialog's controls, as for a window without a page of its own.
    TQVXDialog(TQVXPrompts &prompts, QString helpTopic, QWidget *parent = nullptr);

    const QString &HelpTopic() const { return m_helpTopic; }
    void ShowHelp();

    // OK: runs Validate(); a message is shown and the dialog stays open, otherwise
    // Apply() takes the values over and the dialog closes as accepted.
    void accept() final;

  protected:
    // Lays the dialog out as its content above the row of OK, Cancel and Help.
    void SetContent(QWidget *content);
    // The button row alone, for a dialog with a layout of its own: the leading
    // widgets at the left, the chosen buttons (OK is the default) at the right.
    QHBoxLayout *ButtonRow(Buttons buttons, std::initializer_list<QWidget *> leading = {});

    // The checks of OK, before anything is taken over.
    virtual TQVXValidation Validate() { return {}; }
    // Takes the controls' values over once they are valid; the dialog closes afterwards.
    virtual void Apply() {}

    TQVXPrompts &Prompts() const { return m_prompts; }

    void keyPressEvent(QKeyEvent *event) override;
    // A dialog larger than a scaled or small screen is shrunk onto it.
    void showEvent(QShowEvent *event) override;

  private:
    TQVXPrompts &m_prompts;
    QString m_helpTopic;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TQVXDialog::Buttons)
