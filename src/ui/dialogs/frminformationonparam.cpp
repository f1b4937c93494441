#include "ui/dialogs/frminformationonparam.h"

#include "catalogue/commandlist.h"
#include "platform/scriptencoding.h"

#include <QLabel>

QString ParamTypeName(const TQVXParam &param) {
    switch (param.ParamType) {
    case TQVXParamType::Integer:
        return QStringLiteral("Integer");
    case TQVXParamType::String:
        return QStringLiteral("String");
    case TQVXParamType::Boolean:
        return QStringLiteral("Boolean");
    case TQVXParamType::Date:
        return QStringLiteral("Date");
    case TQVXParamType::Time:
        return QStringLiteral("Time");
    case TQVXParamType::List:
        return QStringLiteral("List");
    }
    return {};
}

QString ReadablePattern(const TQVXParam &param) {
    if (param.ParamType == TQVXParamType::List || param.ParamType == TQVXParamType::Boolean) {
        QStringList values;
        for (const std::string &v : param.AllowedValuesToList())
            values << ScriptToUnicode(v);
        return values.isEmpty() ? ScriptToUnicode(param.Name) : values.join(QStringLiteral(" | "));
    }
    QString pattern = ScriptToUnicode(param.ParsingPattern);
    if (pattern.isEmpty())
        return param.ParamType == TQVXParamType::Integer ? QStringLiteral("number") : QStringLiteral("text");
    pattern.replace(QStringLiteral("$integer$"), QStringLiteral("number"), Qt::CaseInsensitive);
    pattern.replace(QStringLiteral("$string$"), QStringLiteral("text"), Qt::CaseInsensitive);
    return pattern;
}

TfrmInformationOnParam::TfrmInformationOnParam(TQVXOptions &options, TQVXPrompts &prompts, QWidget *parent)
    : TQVXInformationWindow(options, prompts, QStringLiteral("GettingInformationonaParam"),
                            QStringLiteral("Information On Parameter:"), parent) {
    setObjectName(QStringLiteral("frmInformationOnParam"));
    lblPattern = AddField("lblPatternCaption", "Pattern:", "lblPattern");
    lblRequired = AddField("lblRequiredCaption", "Required:", "lblRequired");
    lblType = AddField("lblTypeCaption", "Type:", "lblType");
}

void TfrmInformationOnParam::Fill(const TQVXParam *param, const TQVXCommand *command) {
    const QString unknown = QStringLiteral("Unknown Command");
    SetHeaderName(param ? ScriptToUnicode(param->Name) : unknown);
    // Free text has no command; its search looks for the text of the unknown command.
    SetSearchTerm(command ? ScriptToUnicode(command->Name) : unknown);
    SetDescription(param ? ScriptToUnicode(param->Description) : unknown);
    lblPattern->setText(param ? ReadablePattern(*param) : unknown);
    lblRequired->setText(param ? (param->Needful ? QStringLiteral("YES") : QStringLiteral("NO")) : unknown);
    lblType->setText(param ? ParamTypeName(*param) : unknown);
}

QString TfrmInformationOnParam::Pattern() const { return lblPattern->text(); }
QString TfrmInformationOnParam::Required() const { return lblRequired->text(); }
QString TfrmInformationOnParam::Type() const { return lblType->text(); }
