#pragma once
// A compact one-line picture of an operator tree for table-driven tests:
// command(param=value,...)[sub;sub], ?(text) for unknown text, - for an empty
// line and _ for an empty slot, in parentheses when written as a block. Values
// are listed in catalogue order.

#include "model/operator.h"

#include <string>

inline std::string Describe(const TQVXOperator *op) {
    if (!op) return "_";
    if (op->Block) {
        TQVXOperator &inner = const_cast<TQVXOperator &>(*op);
        inner.Block = false;
        const std::string shape = "(" + Describe(op) + ")";
        inner.Block = true;
        return shape;
    }
    if (op->IsEmptyLine) return "-";
    if (!op->Command) return "?(" + std::string(op->Text) + ")";
    std::string out = op->Command->Name;
    std::string values;
    for (int i = 0; i < op->Command->ParamCount(); ++i) {
        if (const auto *v = op->ValueByIndex(i)) {
            if (!values.empty()) values += ',';
            values += op->Command->GetParam(i)->Name + "=";
            values += v->Text;
            values += v->LineBreak ? "^" : "";
        }
    }
    if (!values.empty()) out += "(" + values + ")";
    if (!op->SubOperators.empty()) {
        out += "[";
        for (std::size_t i = 0; i < op->SubOperators.size(); ++i) {
            if (i) out += ";";
            out += Describe(op->SubOperators[i].get());
        }
        out += "]";
    }
    return out;
}
