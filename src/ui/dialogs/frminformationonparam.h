#pragma once
// What the catalogue says about a parameter: name, description, pattern, whether
// it is required and its kind; the web search looks for its command.

#include "ui/dialogs/informationwindow.h"

class TQVXCommand;
struct TQVXParam;

class TfrmInformationOnParam : public TQVXInformationWindow {
    Q_OBJECT
  public:
    TfrmInformationOnParam(TQVXOptions &options, TQVXPrompts &prompts, QWidget *parent = nullptr);
    // No parameter: the free text of an operator without command.
    void Fill(const TQVXParam *param, const TQVXCommand *command);
    QString Pattern() const;
    QString Required() const;
    QString Type() const;

  private:
    QLabel *lblPattern;
    QLabel *lblRequired;
    QLabel *lblType;
};

// "Integer", "String", "Boolean", "Date", "Time" or "List".
QString ParamTypeName(const TQVXParam &param);
// What to type for the parameter: its pattern with "text" and "number" for the
// parts the user fills in, or the values a list or switch takes.
QString ReadablePattern(const TQVXParam &param);
