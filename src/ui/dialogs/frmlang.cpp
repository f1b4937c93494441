/*
 * Lets the user choose the interface language on one tab and manage the catalogue's command-set
 * files on another. Picking a language offers that language's sets in place of the current ones
 * and records each replacement in m_offeredSets; Apply makes the choice hold by switching the
 * catalogue and localizer, reloading the catalogue and saving the local settings, while reject
 * puts the replaced sets back. m_selectingCurrent silences the offer while the language list is
 * filled or the language in use is reselected. Add, Remove and Clear change the catalogue at once
 * and ask for a restart, and the destructor saves the settings once more.
 */
#include "ui/dialogs/frmlang.h"

#include "platform/ansitext.h"
#include "prompts/prompts.h"
#include "settings/commandsets.h"
#include "settings/commatext.h"
#include "settings/languagefile.h"
#include "settings/localsettings.h"
#include "settings/messages.h"
#include "ui/common/dialogparts.h"
#include "ui/common/localizer.h"

#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Each language row keeps the file's base name, from which Apply builds the path it stores, and
// the full path that ShowLanguage reads.
constexpr int BaseNameRole = Qt::UserRole;
constexpr int FilePathRole = Qt::UserRole + 1;

// Plain text keeps set and translator fields from being read as markup, and the value can be
// selected for copying.
QLabel *ValueLabel(const char *name, QWidget *parent) {
    auto *label = Named<QLabel>(name, parent);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    MarkDynamicText(label);
    return label;
}

// Set fields are held in the ANSI code page and are converted through UTF-8.
QString Ansi(const std::string &text) { return QString::fromStdString(AnsiToUtf8(text)); }

} // namespace

TfrmLang::TfrmLang(TQVXCommandCatalogue &catalogue, TQVXLocalizer &localizer, TQVXPrompts &prompts, QString appDir,
                   QString interfaceLanguage, QWidget *parent)
    : TQVXDialog(prompts, QStringLiteral("LanguageOptionsWindow"), parent), m_catalogue(catalogue),
      m_localizer(localizer), m_appDir(std::move(appDir)), m_interfaceLanguage(std::move(interfaceLanguage)) {
    setObjectName(QStringLiteral("frmLang"));
    setWindowTitle(QStringLiteral("Language Options"));
    resize(560, 400);

    PageControl1 = Named<QTabWidget>("PageControl1", this);
    auto *languagePage = Named<QWidget>("tsInterfaceLanguage");
    auto *setsPage = Named<QWidget>("tsCommandSets");
    PageControl1->addTab(languagePage, QStringLiteral("Interface Language"));
    PageControl1->addTab(setsPage, QStringLiteral("Command Tooltips and Descriptions"));

    lvLanguage = Named<QListWidget>("lvLanguage", languagePage);
    lvLanguage->setIconSize(QSize(24, 16));
    lblLanguage = ValueLabel("lblLanguage", languagePage);
    lblTranslator = ValueLabel("lblTranslator", languagePage);
    lblTranslatorMail = Named<QLabel>("lblTranslatorMail", languagePage);
    lblTranslatorMail->setTextFormat(Qt::RichText);
    MarkDynamicText(lblTranslatorMail);
    // Only mailto links are opened; if opening fails, the error shows the link's address.
    connect(lblTranslatorMail, &QLabel::linkActivated, this, [this](const QString &link) {
        const QUrl url(link);
        if (url.scheme() == QLatin1String("mailto") && !Prompts().OpenUrl(url))
            Prompts().Error(Msg(TQVXMsg::Msg_CannotOpenAddress) + QStringLiteral("\r\n") + url.toDisplayString());
    });
    auto *languageInfo = new QFormLayout;
    languageInfo->addRow(Named<QLabel>("lblLanguageCaption", QStringLiteral("Language:"), languagePage), lblLanguage);
    languageInfo->addRow(Named<QLabel>("lblTranslatorCaption", QStringLiteral("Translator:"), languagePage),
                         lblTranslator);
    languageInfo->addRow(
        Named<QLabel>("lblTranslatorMailCaption", QStringLiteral("Translator's e-mail:"), languagePage),
        lblTranslatorMail);
    auto *languageLayout = new QHBoxLayout(languagePage);
    languageLayout->addWidget(lvLanguage, 1);
    auto *languageSide = new QVBoxLayout;
    languageSide->addLayout(languageInfo);
    languageSide->addStretch(1);
    languageLayout->addLayout(languageSide, 1);

    lvCommandSets = Named<QListWidget>("lvCommandSets", setsPage);
    lvCommandSets->setIconSize(QSize(16, 16));
    lblSetName = ValueLabel("lblSetName", setsPage);
    lblCreator = ValueLabel("lblCreator", setsPage);
    lblCommandCount = ValueLabel("lblCommandCount", setsPage);
    lblDescription = ValueLabel("lblDescription", setsPage);
    auto *setInfo = new QFormLayout;
    setInfo->addRow(Named<QLabel>("lblSetNameCaption", QStringLiteral("Commands set name:"), setsPage), lblSetName);
    setInfo->addRow(Named<QLabel>("lblCreatorCaption", QStringLiteral("Creator:"), setsPage), lblCreator);
    setInfo->addRow(Named<QLabel>("lblCommandCountCaption", QStringLiteral("Amount of commands:"), setsPage),
                    lblCommandCount);
    setInfo->addRow(Named<QLabel>("lblDescriptionCaption", QStringLiteral("Description:"), setsPage), lblDescription);
    auto *btnAdd = Named<QPushButton>("btnAdd", QStringLiteral("Add"), setsPage);
    auto *btnRemove = Named<QPushButton>("btnRemove", QStringLiteral("Remove"), setsPage);
    auto *btnClear = Named<QPushButton>("btnClear", QStringLiteral("Clear"), setsPage);
    auto *setButtons = new QHBoxLayout;
    setButtons->addWidget(btnAdd);
    setButtons->addWidget(btnRemove);
    setButtons->addWidget(btnClear);
    setButtons->addStretch(1);
    auto *setsLeft = new QVBoxLayout;
    setsLeft->addWidget(lvCommandSets, 1);
    setsLeft->addLayout(setButtons);
    auto *setsRight = new QVBoxLayout;
    setsRight->addLayout(setInfo);
    setsRight->addStretch(1);
    auto *setsLayout = new QHBoxLayout(setsPage);
    setsLayout->addLayout(setsLeft, 1);
    setsLayout->addLayout(setsRight, 1);

    SetContent(PageControl1);
    connect(btnAdd, &QPushButton::clicked, this, &TfrmLang::AddClick);
    connect(btnRemove, &QPushButton::clicked, this, &TfrmLang::RemoveClick);
    connect(btnClear, &QPushButton::clicked, this, &TfrmLang::ClearClick);
    connect(lvLanguage, &QListWidget::currentRowChanged, this, &TfrmLang::ShowLanguage);
    // Connected after ShowLanguage, so a new row first shows its details and then offers its sets.
    connect(lvLanguage, &QListWidget::currentRowChanged, this, &TfrmLang::OfferCommandSets);
    // Clicking the language already in use picks it too, for sets chosen before it had any of its own.
    connect(lvLanguage, &QListWidget::itemClicked, this, &TfrmLang::OfferCommandSets);
    connect(lvCommandSets, &QListWidget::currentRowChanged, this, &TfrmLang::ShowCommandSet);

    // The flag keeps any row change while the list is filled from offering sets; the language in
    // use is selected afterwards, also with the offer silenced.
    m_selectingCurrent = true;
    ListLanguages();
    m_selectingCurrent = false;
    FillCommandSets();
    SelectCurrentLanguage();
}

// Saving here keeps the set changes made by Add, Remove and Clear even when Apply never runs, and
// stores the language last applied rather than the one highlighted.
TfrmLang::~TfrmLang() { StoreLocalSettings(); }

// Paths are stored with native separators and joined as comma text; the result tells whether
// writing succeeded.
bool TfrmLang::StoreLocalSettings() const {
    QStringList paths;
    for (const QString &p : m_catalogue.SetPaths())
        paths << QDir::toNativeSeparators(p);
    return WriteLocalSettings({m_interfaceLanguage, JoinCommaText(paths)});
}

void TfrmLang::ListLanguages() {
    lvLanguage->clear();
    // Every language file found in the Language folder of the application directory becomes a row;
    // an icon is set only when the file has one.
    for (const TQVXLanguageInfo &lang : ListLanguageFiles(QDir(m_appDir).filePath(QStringLiteral("Language")))) {
        auto *item = new QListWidgetItem(lang.Language, lvLanguage);
        if (!lang.IconPath.isEmpty()) item->setIcon(QIcon(lang.IconPath));
        item->setData(BaseNameRole, lang.BaseName);
        item->setData(FilePathRole, lang.FilePath);
    }
}

void TfrmLang::FillCommandSets() {
    // The current row is kept across the refill and clamped to the new count, e.g. row 4 of five
    // sets becomes row 3 once four remain.
    const int current = lvCommandSets->currentRow();
    lvCommandSets->clear();
    for (const TQVXCommandListFile &set : m_catalogue.Sets()) {
        const QString path = CatalogueFilePathToQString(set.FileName);
        // A set without a name is listed under its file name; its icon is looked for beside the
        // set file and used only if that file exists.
        const QString name = set.Name.empty() ? QFileInfo(path).fileName() : Ansi(set.Name);
        auto *item = new QListWidgetItem(name, lvCommandSets);
        item->setToolTip(QDir::toNativeSeparators(path));
        if (!set.Icon.empty()) {
            const QString icon = QFileInfo(path).dir().filePath(Ansi(set.Icon));
            if (QFileInfo(icon).isFile()) item->setIcon(QIcon(icon));
        }
    }
    // ShowCommandSet is called directly because an unchanged row emits no currentRowChanged, and
    // with an empty list it clears the fields.
    if (lvCommandSets->count() > 0) lvCommandSets->setCurrentRow(std::clamp(current, 0, lvCommandSets->count() - 1));
    ShowCommandSet();
}

void TfrmLang::SelectCurrentLanguage() {
    // The language in use is matched by its display name against the row texts; when none matches,
    // no row stays current.
    const QString current = m_localizer.File().Value(QLatin1String(LanguageMainSection), QStringLiteral("Language"),
                                                     QStringLiteral("Unknown Language"));
    // Showing the language in use offers nothing: the list keeps the sets the user has.
    m_selectingCurrent = true;
    // Clearing first means a language missing from the list leaves no row selected rather than the
    // previous one.
    lvLanguage->setCurrentRow(-1);
    for (int i = 0; i < lvLanguage->count(); ++i)
        if (lvLanguage->item(i)->text() == current) lvLanguage->setCurrentRow(i);
    m_selectingCurrent = false;
    // Run directly for the case where the row did not change and no signal was emitted.
    ShowLanguage();
}

void TfrmLang::OfferCommandSets() {
    QListWidgetItem *item = lvLanguage->currentItem();
    if (m_selectingCurrent || !item) return;
    // SwitchSetsToLanguage returns the replacements it made; the list is refilled only when there
    // is at least one.
    const auto replaced = m_catalogue.SwitchSetsToLanguage(LanguageOfFile(item->data(FilePathRole).toString()));
    if (replaced.empty()) return;
    // Replacements accumulate in order across several language picks, so reject can undo them
    // newest first.
    m_offeredSets.insert(m_offeredSets.end(), replaced.begin(), replaced.end());
    FillCommandSets();
}

void TfrmLang::ShowLanguage() {
    QListWidgetItem *item = lvLanguage->currentItem();
    TQVXLanguageFile file;
    // With no row current the file stays unloaded and all three labels end up empty.
    if (item) file.LoadFromFile(item->data(FilePathRole).toString());
    const QString main = QLatin1String(LanguageMainSection);
    lblLanguage->setText(item ? file.Value(main, QStringLiteral("Language"), Msg(TQVXMsg::Msg_UnknownLanguage))
                              : QString());
    lblTranslator->setText(item ? file.Value(main, QStringLiteral("Translator"), Msg(TQVXMsg::Msg_UnknownTranslator))
                                : QString());
    const QString mail = file.Value(main, QStringLiteral("TranslatorMail"));
    if (!item) {
        lblTranslatorMail->clear();
    } else if (mail.isEmpty()) {
        lblTranslatorMail->setText(Msg(TQVXMsg::Msg_NotAvailable));
    } else {
        // The address is percent-encoded for the link target and HTML-escaped both there and in
        // the shown text, so characters such as & or < cannot break the markup.
        const QUrl url(QLatin1String("mailto:") + mail);
        lblTranslatorMail->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                                       .arg(QString::fromUtf8(url.toEncoded()).toHtmlEscaped(), mail.toHtmlEscaped()));
    }
}

void TfrmLang::ShowCommandSet() {
    const int row = lvCommandSets->currentRow();
    const auto &sets = m_catalogue.Sets();
    // A row outside the catalogue's sets, such as -1 for an empty list, clears all four fields.
    if (row < 0 || row >= static_cast<int>(sets.size())) {
        for (QLabel *l : {lblSetName, lblCreator, lblCommandCount, lblDescription})
            l->clear();
        return;
    }
    const TQVXCommandListFile &set = sets[static_cast<size_t>(row)];
    lblSetName->setText(Ansi(set.Name));
    lblCreator->setText(Ansi(set.Creator));
    lblCommandCount->setText(QString::number(set.CommandCount));
    lblDescription->setText(Ansi(set.Description));
}

// The file dialog opens in the application's Language folder with xml as the default suffix.
void TfrmLang::AddClick() {
    TQVXFileDialogRequest request;
    request.Title = Msg(TQVXMsg::Msg_OpenCommandSetTitle);
    request.DefaultSuffix = QStringLiteral("xml");
    request.Filter = Msg(TQVXMsg::Msg_OpenCommandSetFilter);
    request.InitialPath = QDir(m_appDir).filePath(QStringLiteral("Language"));
    const std::optional<QString> file = Prompts().OpenFileName(request);
    // Cancelling the file dialog still refills the list from the catalogue.
    if (!file) {
        FillCommandSets();
        return;
    }
    switch (m_catalogue.AddSet(*file)) {
    case TQVXCommandCatalogue::AddResult::Added:
        Prompts().Information(Msg(TQVXMsg::Msg_RestartQuivex));
        FillCommandSets();
        lvCommandSets->setCurrentRow(lvCommandSets->count() - 1);
        break;
    case TQVXCommandCatalogue::AddResult::AlreadyListed:
        // The list holds each file once; choosing a listed file again selects it.
        FillCommandSets();
        lvCommandSets->setCurrentRow(m_catalogue.IndexOfSet(*file));
        break;
    // The error names the file, with native separators, before the format message.
    case TQVXCommandCatalogue::AddResult::Invalid:
        Prompts().Error(QDir::toNativeSeparators(*file) + QLatin1String(":\n") +
                        Msg(TQVXMsg::Msg_CommandTooltipsXMLFormatError));
        break;
    }
}

void TfrmLang::RemoveClick() {
    const int row = lvCommandSets->currentRow();
    if (row < 0 || row >= static_cast<int>(m_catalogue.Sets().size())) return;
    // The path at the same row is checked, as the list rows follow the catalogue's set order.
    if (m_catalogue.IsStandardFile(m_catalogue.SetPaths()[row])) {
        Prompts().Error(Msg(TQVXMsg::Msg_CannotDeleteStdCmdFile));
        return;
    }
    if (!Prompts().Confirm(Msg(TQVXMsg::Msg_AreYouSureWantToDelete))) return;
    // The refill keeps the current row, clamped to the shorter list, before the restart notice.
    m_catalogue.RemoveSet(row);
    FillCommandSets();
    Prompts().Information(Msg(TQVXMsg::Msg_RestartQuivex));
}

void TfrmLang::ClearClick() {
    // Clearing, like removing and adding, changes the catalogue at once; reject only restores sets
    // replaced by a language offer.
    if (!Prompts().Confirm(Msg(TQVXMsg::Msg_AreYouSureWantToClear))) return;
    m_catalogue.ClearSets();
    FillCommandSets();
    Prompts().Information(Msg(TQVXMsg::Msg_RestartQuivex));
}

void TfrmLang::Apply() {
    QString language;
    // The stored path is the base name plus ".lng" in the Language folder, with native separators;
    // with no row current it stays empty.
    if (QListWidgetItem *item = lvLanguage->currentItem())
        language = QDir::toNativeSeparators(QDir(m_appDir).filePath(
            QStringLiteral("Language/") + item->data(BaseNameRole).toString() + QLatin1String(".lng")));
    // Every window and message changes language at once, both ways; the rebuilt catalogue
    // then holds exactly the sets the list shows, or the standard set in the new language.
    m_offeredSets.clear();
    // The catalogue takes the new language before Load rebuilds it from the listed paths, and the
    // localizer switches in between.
    m_catalogue.SetLanguage(LanguageOfFile(language));
    m_localizer.SwitchTo(language);
    m_catalogue.Load(m_catalogue.SetPaths());
    // Listeners are told after the reload, so they see the rebuilt catalogue; m_interfaceLanguage
    // changes only afterwards, and the next save and the destructor write it.
    emit CommandSetsApplied();
    m_interfaceLanguage = language;
    // A failed save only warns; the applied language stays in use for this run.
    if (!StoreLocalSettings()) Prompts().Warning(Msg(TQVXMsg::Msg_LanguageSettingsNotSaved));
    FillCommandSets();
}

void TfrmLang::reject() {
    // Replacements are undone newest first, and only where the replacement is still listed and the
    // original is not; e.g. offers A to B then B to C are undone as C back to B, then B back to A.
    for (auto it = m_offeredSets.rbegin(); it != m_offeredSets.rend(); ++it) {
        const int index = m_catalogue.IndexOfSet(it->To);
        if (index >= 0 && m_catalogue.IndexOfSet(it->From) < 0) m_catalogue.ReplaceSet(index, it->From);
    }
    m_offeredSets.clear();
    TQVXDialog::reject();
}

// Each showing rebuilds both tabs from the catalogue and the localizer, so changes made while the
// dialog was hidden appear.
void TfrmLang::showEvent(QShowEvent *event) {
    FillCommandSets();
    SelectCurrentLanguage();
    TQVXDialog::showEvent(event);
}
