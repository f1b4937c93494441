/*
 * Fills an information window for one parameter of a catalogue command, turning its type into a
 * message and its parsing pattern into readable text. Fill takes the header, description and
 * labels from the parameter but the search term from the command, so a null parameter and a null
 * command are handled separately. The getters read back the labels.
 */
#include "ui/dialogs/frminformationonparam.h"

#include "catalogue/commandlist.h"
#include "platform/scriptencoding.h"
#include "settings/messages.h"

#include <QLabel>

// Each listed type maps to its own message; a value outside the switch falls through to an empty
// string.
QString ParamTypeName(const TQVXParam &param) {
    switch (param.ParamType) {
    case TQVXParamType::Integer:
        return Msg(TQVXMsg::Msg_TypeInteger);
    case TQVXParamType::String:
        return Msg(TQVXMsg::Msg_TypeString);
    case TQVXParamType::Boolean:
        return Msg(TQVXMsg::Msg_TypeBoolean);
    case TQVXParamType::Date:
        return Msg(TQVXMsg::Msg_TypeDate);
    case TQVXParamType::Time:
        return Msg(TQVXMsg::Msg_TypeTime);
    case TQVXParamType::List:
        return Msg(TQVXMsg::Msg_TypeList);
    }
    return {};
}

// List and Boolean parameters show their allowed values joined by " | ", e.g. allowed values on
// and off give "on | off"; with no allowed values the parameter's name is shown instead.
QString ReadablePattern(const TQVXParam &param) {
    if (param.ParamType == TQVXParamType::List || param.ParamType == TQVXParamType::Boolean) {
        QStringList values;
        for (const std::string &v : param.AllowedValuesToList())
            values << ScriptToUnicode(v);
        return values.isEmpty() ? ScriptToUnicode(param.Name) : values.join(QStringLiteral(" | "));
    }
    QString pattern = ScriptToUnicode(param.ParsingPattern);
    // An empty pattern gives the number message for Integer parameters and the text message for
    // every other type, Date and Time included.
    if (pattern.isEmpty())
        return Msg(param.ParamType == TQVXParamType::Integer ? TQVXMsg::Msg_PatternNumber : TQVXMsg::Msg_PatternText);
    // The markers are matched ignoring case, so "$Integer$" is replaced too; e.g. "/n:$integer$"
    // becomes "/n:" followed by the number message.
    pattern.replace(QStringLiteral("$integer$"), Msg(TQVXMsg::Msg_PatternNumber), Qt::CaseInsensitive);
    pattern.replace(QStringLiteral("$string$"), Msg(TQVXMsg::Msg_PatternText), Qt::CaseInsensitive);
    return pattern;
}

TfrmInformationOnParam::TfrmInformationOnParam(TQVXOptions &options, TQVXPrompts &prompts, QWidget *parent)
    : TQVXInformationWindow(options, prompts, QStringLiteral("GettingInformationonaParam"),
                            QStringLiteral("Information On Parameter:"), parent) {
    setObjectName(QStringLiteral("frmInformationOnParam"));
    setWindowTitle(QStringLiteral("Information On Parameter"));
    lblPattern = AddField("lblPatternCaption", "Pattern:", "lblPattern");
    lblRequired = AddField("lblRequiredCaption", "Required:", "lblRequired");
    lblType = AddField("lblTypeCaption", "Type:", "lblType");
}

void TfrmInformationOnParam::Fill(const TQVXParam *param, const TQVXCommand *command) {
    const QString unknown = Msg(TQVXMsg::Msg_UnknownCommand);
    // Header, description and the three labels depend only on param, each falling back to the
    // unknown-command message.
    SetHeaderName(param ? ScriptToUnicode(param->Name) : unknown);
    // Free text has no command; its search looks for the text of the unknown command.
    SetSearchTerm(command ? ScriptToUnicode(command->Name) : unknown);
    SetDescription(param ? ScriptToUnicode(param->Description) : unknown);
    lblPattern->setText(param ? ReadablePattern(*param) : unknown);
    lblRequired->setText(param ? Msg(param->Needful ? TQVXMsg::Msg_ParamRequired : TQVXMsg::Msg_ParamNotRequired)
                               : unknown);
    lblType->setText(param ? ParamTypeName(*param) : unknown);
}

QString TfrmInformationOnParam::Pattern() const { return lblPattern->text(); }
QString TfrmInformationOnParam::Required() const { return lblRequired->text(); }
QString TfrmInformationOnParam::Type() const { return lblType->text(); }
