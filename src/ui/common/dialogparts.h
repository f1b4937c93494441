#pragma once
// Small pieces every window of the system is built from.

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

// A widget with its object name set: translation finds controls by their names.
template <typename W, typename... Args> W *Named(const char *name, Args &&...args) {
    auto *w = new W(std::forward<Args>(args)...);
    w->setObjectName(QLatin1String(name));
    return w;
}

struct TQVXDialogButtons {
    QPushButton *OK;
    QPushButton *Cancel;
    QPushButton *Help;
};

// Lays out a dialog as its content above the row "OK" (default), "Cancel" and
// "Help"; OK accepts and Cancel rejects, Help is left to the dialog.
inline TQVXDialogButtons AddDialogButtons(QDialog *dialog, QWidget *content) {
    TQVXDialogButtons b{Named<QPushButton>("btnOK", QStringLiteral("OK"), dialog),
                        Named<QPushButton>("btnCancel", QStringLiteral("Cancel"), dialog),
                        Named<QPushButton>("btnHelp", QStringLiteral("Help"), dialog)};
    b.OK->setDefault(true);
    QObject::connect(b.OK, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(b.Cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(b.OK);
    row->addWidget(b.Cancel);
    row->addWidget(b.Help);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(content);
    layout->addLayout(row);
    return b;
}
