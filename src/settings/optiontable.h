#pragma once
// An option table: one row per option (key, kind, default, range, the control
// that edits it and the option that enables that control) over the struct that
// holds the values. Reading, writing, the options dialogs and the tests walk it;
// where the values are kept is a store given to the loops.

#include <QString>

#include <algorithm>
#include <optional>
#include <span>

enum class TQVXOptionKind { Flag, Number, Text };

// One row. Exactly one of the member pointers is set, matching Kind.
template <typename Values> struct TQVXOptionRow {
    const char *Key;
    TQVXOptionKind Kind;
    bool Values::*FlagMember;
    int Values::*NumberMember;
    QString Values::*TextMember;
    int DefaultNumber;       // Flag and Number
    const char *DefaultText; // Text, UTF-8
    int Min;                 // Number only; Min == Max means unbounded
    int Max;
    // A choice of radio buttons: a stored value outside Min..Max reads as the default
    // instead of being pulled into the range.
    bool IsChoice;
    // The object name of the control that edits the option in its dialog: a check box
    // (or a two-item combo box) for a flag, a spin box for a number, a group box of radio
    // buttons for a choice, a line or plain text edit or a font choice for a text. Null
    // for an option no dialog shows.
    const char *Control;
    // The key of the flag whose check box enables Control; null when it is always enabled.
    const char *Enabler;
    // The flag's check box shows its opposite ("Overwrite mode" for an insert-mode flag).
    bool Inverted = false;
    // The text is taken from its control without surrounding blanks.
    bool Trimmed = false;

    bool HasRange() const { return Kind == TQVXOptionKind::Number && Min != Max; }
};

// Where a table's values are kept, as texts by key.
class TQVXOptionStore {
  public:
    virtual ~TQVXOptionStore() = default;
    virtual std::optional<QString> Text(const QString &key) const = 0;
    virtual void SetText(const QString &key, const QString &text) = 0;
    // How a flag is written and read; by default as a decimal number, true when not 0.
    virtual QString FlagText(bool value) const { return value ? QStringLiteral("1") : QStringLiteral("0"); }
    virtual std::optional<bool> FlagOf(const QString &text) const {
        bool ok = false;
        const int n = text.trimmed().toInt(&ok, 10);
        return ok ? std::optional<bool>(n != 0) : std::nullopt;
    }
};

template <typename Values> void SetDefault(const TQVXOptionRow<Values> &row, Values &values) {
    switch (row.Kind) {
    case TQVXOptionKind::Flag:
        values.*row.FlagMember = row.DefaultNumber != 0;
        break;
    case TQVXOptionKind::Number:
        values.*row.NumberMember = row.DefaultNumber;
        break;
    case TQVXOptionKind::Text:
        values.*row.TextMember = QString::fromUtf8(row.DefaultText);
        break;
    }
}

// Reads one option; a missing or unreadable value gives its default.
template <typename Values>
void ReadOption(const TQVXOptionRow<Values> &row, const TQVXOptionStore &store, Values &values) {
    const std::optional<QString> stored = store.Text(QString::fromLatin1(row.Key));
    SetDefault(row, values);
    if (!stored) return;
    switch (row.Kind) {
    case TQVXOptionKind::Text:
        values.*row.TextMember = *stored;
        return;
    case TQVXOptionKind::Flag:
        if (const std::optional<bool> flag = store.FlagOf(*stored)) values.*row.FlagMember = *flag;
        return;
    case TQVXOptionKind::Number: {
        bool ok = false;
        int n = stored->trimmed().toInt(&ok, 10);
        if (!ok) return;
        if (row.HasRange() && (n < row.Min || n > row.Max)) {
            // A choice outside its buttons has no meaning; a count or interval outside its
            // range (an auto-save every 0 seconds, say) would misbehave, so it is pulled in.
            if (row.IsChoice) return;
            n = std::clamp(n, row.Min, row.Max);
        }
        values.*row.NumberMember = n;
        return;
    }
    }
}

template <typename Values>
void WriteOption(const TQVXOptionRow<Values> &row, const Values &values, TQVXOptionStore &store) {
    const QString key = QString::fromLatin1(row.Key);
    switch (row.Kind) {
    case TQVXOptionKind::Flag:
        store.SetText(key, store.FlagText(values.*row.FlagMember));
        break;
    case TQVXOptionKind::Number:
        store.SetText(key, QString::number(values.*row.NumberMember));
        break;
    case TQVXOptionKind::Text:
        store.SetText(key, values.*row.TextMember);
        break;
    }
}

template <typename Values>
void ReadOptions(std::span<const TQVXOptionRow<Values>> table, const TQVXOptionStore &store, Values &values) {
    for (const TQVXOptionRow<Values> &row : table)
        ReadOption(row, store, values);
}

template <typename Values>
void WriteOptions(std::span<const TQVXOptionRow<Values>> table, const Values &values, TQVXOptionStore &store) {
    for (const TQVXOptionRow<Values> &row : table)
        WriteOption(row, values, store);
}
