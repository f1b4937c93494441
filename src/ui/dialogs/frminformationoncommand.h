#pragma once
// What the catalogue says about a command: its name, description and parameter counts.

#include "ui/dialogs/informationwindow.h"

class TQVXCommand;

class TfrmInformationOnCommand : public TQVXInformationWindow {
    Q_OBJECT
  public:
    TfrmInformationOnCommand(TQVXOptions &options, TQVXPrompts &prompts, QWidget *parent = nullptr);
    // None: an operator without command ("Unknown Command", "Unknown").
    void Fill(const TQVXCommand *command);
    QString Minimum() const;
    QString Maximum() const;

  private:
    QLabel *lblMin;
    QLabel *lblMax;
};
