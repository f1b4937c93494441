/*
 * Test prompts answer each question from its own queue and record what was asked. A question whose
 * queue is empty gets the answer a closed box would give and is counted in Unanswered. All four
 * file dialogs share the one Files queue and the one FileDialogs record.
 */
#include "prompts/scriptedprompts.h"

TQVXPromptAnswer TQVXScriptedPrompts::Message(TQVXPromptKind kind, const QString &text, TQVXPromptButtons buttons) {
    Messages.push_back({kind, text, buttons});
    // A box with only OK needs no decision, so it is not counted as unanswered.
    if (Answers.empty()) {
        if (buttons != TQVXPromptButtons::OK) ++Unanswered;
        switch (buttons) {
        case TQVXPromptButtons::OK:
            return TQVXPromptAnswer::OK;
        case TQVXPromptButtons::YesNo:
        case TQVXPromptButtons::YesNoYesToAll:
            // Closing a Yes/No box answers No; the boxes that have Cancel answer Cancel.
            return TQVXPromptAnswer::No;
        default:
            return TQVXPromptAnswer::Cancel;
        }
    }
    // A queued answer is returned as it is, even one that does not fit the buttons shown.
    const TQVXPromptAnswer answer = Answers.front();
    Answers.pop_front();
    return answer;
}

std::optional<QString> TQVXScriptedPrompts::InputText(const QString &, const QString &prompt, const QString &) {
    InputPrompts.push_back(prompt);
    // A queued nullopt also stands for Cancel but is not counted as unanswered.
    if (Inputs.empty()) {
        ++Unanswered;
        return std::nullopt;
    }
    std::optional<QString> input;
    // The swap moves the queued value out before it is popped.
    input.swap(Inputs.front());
    Inputs.pop_front();
    return input;
}

std::optional<QStringList> TQVXScriptedPrompts::NextFiles(FileAsked asked) {
    // The request is recorded before the queue is checked, so cancelled dialogs still appear in
    // FileDialogs.
    FileDialogs.push_back(std::move(asked));
    if (Files.empty()) {
        ++Unanswered;
        return std::nullopt;
    }
    std::optional<QStringList> files;
    files.swap(Files.front());
    Files.pop_front();
    return files;
}

std::optional<QString> TQVXScriptedPrompts::OpenFileName(const TQVXFileDialogRequest &request) {
    const auto files = NextFiles({FileAsked::Type::Open, request});
    // A queued empty list also means cancelled; otherwise its first name is the answer.
    if (!files || files->isEmpty()) return std::nullopt;
    return files->first();
}

std::optional<QStringList> TQVXScriptedPrompts::OpenFileNames(const TQVXFileDialogRequest &request) {
    return NextFiles({FileAsked::Type::OpenMany, request});
}

std::optional<QString> TQVXScriptedPrompts::SaveFileName(const TQVXFileDialogRequest &request) {
    const auto files = NextFiles({FileAsked::Type::Save, request});
    if (!files || files->isEmpty()) return std::nullopt;
    return files->first();
}

std::optional<QString> TQVXScriptedPrompts::ExistingFolder(const QString &title, const QString &initial) {
    // The title becomes Title and initial becomes InitialPath; there is no filter or suffix.
    const auto files = NextFiles({FileAsked::Type::Folder, {title, {}, {}, initial}});
    if (!files || files->isEmpty()) return std::nullopt;
    return files->first();
}

bool TQVXScriptedPrompts::PrintSettings(QPrinter &printer) {
    // Page setup is counted here, and the print dialog that follows uses one PrintAnswers entry
    // and is counted in PrintDialogs.
    ++PageSetupDialogs;
    return PrintDialog(printer);
}

bool TQVXScriptedPrompts::PrintDialog(QPrinter &printer) {
    ++PrintDialogs;
    if (PrintAnswers.empty()) {
        ++Unanswered;
        return false;
    }
    const auto answer = std::move(PrintAnswers.front());
    PrintAnswers.pop_front();
    return answer(printer);
}

TQVXRemovalAnswer TQVXScriptedPrompts::ConfirmRemoval() {
    ++RemovalQuestions;
    if (Removals.empty()) {
        ++Unanswered;
        // The default answer has Remove set to false, which is No.
        return {};
    }
    const TQVXRemovalAnswer answer = Removals.front();
    Removals.pop_front();
    return answer;
}

void TQVXScriptedPrompts::ShowHelp(const QString &topic) { HelpTopics.push_back(topic); }

bool TQVXScriptedPrompts::OpenUrl(const QUrl &url) {
    Urls.push_back(url);
    // UrlOpener takes precedence whenever it is set.
    return UrlOpener ? UrlOpener(url) : UrlsOpen;
}
