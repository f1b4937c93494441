#include "ui/dialogs/frmabout.h"

#include "prompts/prompts.h"
#include "settings/version.h"
#include "ui/common/localizer.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The box has no help topic of its own, so it has no Help button and leaves F1 alone.
TfrmAbout::TfrmAbout(const TQVXLocalizer &localizer, TQVXPrompts &prompts, QWidget *parent)
    : TQVXDialog(prompts, QString(), parent), m_localizer(localizer) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About"));

    auto *lblProduct = new QLabel(QStringLiteral("Quivex"), this);
    lblProduct->setObjectName(QStringLiteral("lblProduct"));
    // Doubles the inherited point size, so a 9 pt default font gives an 18 pt bold title.
    QFont big = lblProduct->font();
    big.setPointSizeF(big.pointSizeF() * 2);
    big.setBold(true);
    lblProduct->setFont(big);
    MarkDynamicText(lblProduct);
    auto *lblVersionCaption = new QLabel(QStringLiteral("Version:"), this);
    lblVersionCaption->setObjectName(QStringLiteral("lblVersionCaption"));
    auto *lblVersion = new QLabel(ProductVersion(), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    MarkDynamicText(lblVersion);
    auto *lblCopyright = new QLabel(ProductCopyright(), this);
    lblCopyright->setObjectName(QStringLiteral("lblCopyright"));
    MarkDynamicText(lblCopyright);

    auto *btnTranslation = new QPushButton(QStringLiteral("Translation..."), this);
    btnTranslation->setObjectName(QStringLiteral("btnTranslation"));
    // The lambda captures this. The button is a child of the dialog and the connection uses the
    // dialog as context, so it cannot fire after the dialog is gone.
    connect(btnTranslation, &QPushButton::clicked, this, [this] { Prompts().Information(TranslationText()); });

    auto *version = new QHBoxLayout;
    version->addWidget(lblVersionCaption);
    version->addWidget(lblVersion);
    // The stretch keeps the caption and the version side by side at the left instead of spreading
    // them over the width.
    version->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblProduct);
    layout->addLayout(version);
    layout->addWidget(lblCopyright);
    layout->addSpacing(12);
    // OK is the only standard button; Translation sits in the same row.
    layout->addLayout(ButtonRow(OK, {btnTranslation}));
    setMinimumWidth(360);
}

QString TfrmAbout::TranslationText() const {
    const TQVXLanguageFile &file = m_localizer.File();
    const QString main = QLatin1String(LanguageMainSection);
    // Joins three values from the file's main section: the language and a colon on the first line,
    // then the translator and the contact on the next two. The third argument of each lookup is
    // its default.
    return file.Value(main, QStringLiteral("Language"), QStringLiteral("Default Language")) + QLatin1String(":\n") +
           file.Value(main, QStringLiteral("Translator"), MakerName()) + QLatin1Char('\n') +
           file.Value(main, QStringLiteral("TranslatorMail"), SupportAddress());
}
