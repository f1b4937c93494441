/*
 * Lists the templates of one folder as icons and shows the description, creator, site and e-mail
 * of the selected one in a fixed-width side panel. Each showEvent calls Fill, which rebuilds the
 * list, gathers every template or icon that failed into one error, and preselects the last
 * accepted template or else the first. Selecting an item runs SelectionChanged, which reads that
 * template's description again. done records the accepted name so the next Fill can pick it.
 */
#include "ui/dialogs/frmnew.h"

#include "documents/templates.h"
#include "settings/messages.h"
#include "ui/common/dialogparts.h"
#include "ui/common/localizer.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The bold font is a copy of the label's own font, so its size and family stay those of the
// platform.
QLabel *Heading(const char *name, const QString &text, QWidget *parent) {
    auto *label = Named<QLabel>(name, text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// Values can be selected and copied; plain text keeps a description or creator name that contains
// markup from being rendered as HTML.
QLabel *ValueLabel(const char *name, QWidget *parent) {
    auto *label = Named<QLabel>(name, parent);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    label->setTextFormat(Qt::PlainText);
    MarkDynamicText(label);
    return label;
}

// Both the address and the text are HTML-escaped, so a value such as a&b becomes a&amp;b inside
// the anchor and cannot close it early.
QString Link(const QString &address, const QString &text) {
    // Without a colour of its own the link takes the palette's, which reads on light and dark windows.
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(address.toHtmlEscaped(), text.toHtmlEscaped());
}

} // namespace

TfrmNew::TfrmNew(TQVXPrompts &prompts, QString templatesFolder, QWidget *parent)
    : TQVXDialog(prompts, QStringLiteral("NewDocumentWindow"), parent), m_folder(std::move(templatesFolder)) {
    setObjectName(QStringLiteral("frmNew"));
    setWindowTitle(QStringLiteral("New..."));
    ListView1 = Named<QListWidget>("ListView1", this);
    ListView1->setViewMode(QListView::IconMode);
    ListView1->setIconSize(QSize(32, 32));
    ListView1->setGridSize(QSize(112, 72));
    ListView1->setResizeMode(QListView::Adjust);
    ListView1->setMovement(QListView::Static);
    ListView1->setWordWrap(true);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(ListView1, &QListWidget::itemSelectionChanged, this, &TfrmNew::SelectionChanged);
    connect(ListView1, &QListWidget::itemDoubleClicked, this, [this] { accept(); });

    lblDescription = ValueLabel("lblDescription", this);
    lblDescription->setWordWrap(true);
    lblDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblCreator = ValueLabel("lblCreator", this);
    lblCreatorsSite = ValueLabel("lblCreatorsSite", this);
    lblCreatorsSite->setTextFormat(Qt::RichText);
    // The site link is opened exactly as the template gives it; on failure the address is put
    // under the error so it can be copied.
    connect(lblCreatorsSite, &QLabel::linkActivated, this, [this](const QString &link) {
        if (!Prompts().OpenUrl(QUrl(link)))
            Prompts().Error(Msg(TQVXMsg::Msg_CannotOpenAddress) + QStringLiteral("\r\n") + link);
    });
    lblCreatorsEmail = ValueLabel("lblCreatorsEmail", this);
    lblCreatorsEmail->setTextFormat(Qt::RichText);
    // The e-mail anchor holds only the bare address, so the mailto: scheme is added here before
    // opening.
    connect(lblCreatorsEmail, &QLabel::linkActivated, this, [this](const QString &link) {
        const QUrl url(QStringLiteral("mailto:") + link);
        if (!Prompts().OpenUrl(url))
            Prompts().Error(Msg(TQVXMsg::Msg_CannotOpenAddress) + QStringLiteral("\r\n") + url.toDisplayString());
    });

    auto *side = new QVBoxLayout;
    side->addWidget(Heading("lblDescriptionCaption", QStringLiteral("Description"), this));
    side->addWidget(lblDescription);
    side->addWidget(Heading("lblCreatorCaption", QStringLiteral("Creator"), this));
    side->addWidget(lblCreator);
    side->addWidget(Heading("lblCreatorsSiteCaption", QStringLiteral("Creator's Web Site"), this));
    side->addWidget(lblCreatorsSite);
    side->addWidget(Heading("lblCreatorsEmailCaption", QStringLiteral("Creator's E-mail"), this));
    side->addWidget(lblCreatorsEmail);
    side->addStretch(1);
    auto *sidePanel = new QWidget(this);
    sidePanel->setLayout(side);
    sidePanel->setFixedWidth(240);

    auto *body = new QHBoxLayout;
    body->addWidget(ListView1, 1);
    body->addWidget(sidePanel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(ButtonRow(OK | Cancel));
    setFixedSize(620, 380);
}

void TfrmNew::showEvent(QShowEvent *event) {
    Fill();
    TQVXDialog::showEvent(event);
}

void TfrmNew::ClearLabels() {
    for (QLabel *label : {lblDescription, lblCreator, lblCreatorsSite, lblCreatorsEmail})
        label->clear();
}

void TfrmNew::Fill() {
    ClearLabels();
    ListView1->clear();
    TQVXTemplateList templates = ListTemplates(m_folder);
    // Windows lists a folder by name; the same order here puts the basic template first on every system.
    std::stable_sort(templates.Entries.begin(), templates.Entries.end(), [](const auto &a, const auto &b) {
        return QString::compare(a.Name, b.Name, Qt::CaseInsensitive) < 0;
    });
    // Each template the listing skipped becomes one line of the error, with its name in the
    // message and its reason in brackets.
    QStringList problems;
    for (const TQVXTemplateProblem &problem : templates.Problems)
        problems << Msg(TQVXMsg::Msg_TemplateNotListed).arg(problem.Name) + QStringLiteral(" (") + problem.Reason +
                        QLatin1Char(')');
    for (const TQVXTemplateEntry &entry : templates.Entries) {
        auto *item = new QListWidgetItem(entry.Name, ListView1);
        // A template with no icon path gets no icon and is not reported; only an icon file that
        // fails to decode is.
        if (entry.IconPath.isEmpty()) continue;
        QImageReader reader(entry.IconPath);
        const QImage image = reader.read();
        if (image.isNull())
            problems << Msg(TQVXMsg::Msg_TemplateIconNotLoaded).arg(entry.Name);
        else
            item->setIcon(QIcon(QPixmap::fromImage(image)));
    }
    // The template chosen last, or else the first, stands selected with its description, so OK makes a script.
    QListWidgetItem *preselected = ListView1->count() > 0 ? ListView1->item(0) : nullptr;
    // The loop does not stop at a match, so with two equal captions the later one wins; with no
    // match the first item stays.
    for (int i = 0; i < ListView1->count(); ++i)
        if (ListView1->item(i)->text() == m_lastChosen) preselected = ListView1->item(i);
    // In single selection mode, setting the current item also selects it, which fires
    // itemSelectionChanged, so SelectionChanged fills the side panel.
    if (preselected) ListView1->setCurrentItem(preselected);
    if (!problems.isEmpty()) Prompts().Error(problems.join(QStringLiteral("\r\n")));
}

void TfrmNew::done(int result) {
    // Only an accepted dialog with a selection updates the remembered choice; Cancel or an empty
    // selection keeps the previous one.
    if (result == QDialog::Accepted && !SelectedTemplate().isEmpty()) m_lastChosen = SelectedTemplate();
    TQVXDialog::done(result);
}

QString TfrmNew::SelectedTemplate() const {
    const QList<QListWidgetItem *> selected = ListView1->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

void TfrmNew::SelectionChanged() {
    const QString name = SelectedTemplate();
    if (name.isEmpty()) {
        ClearLabels();
        return;
    }
    // The description is read from the folder on each change of selection, not kept from Fill.
    const TQVXTemplateDescription d = ReadTemplateDescription(m_folder, name);
    lblDescription->setText(d.Description);
    lblCreator->setText(d.Creator);
    lblCreatorsSite->setText(Link(d.CreatorSite, d.CreatorSite));
    lblCreatorsEmail->setText(Link(d.CreatorMail, d.CreatorMail));
}
