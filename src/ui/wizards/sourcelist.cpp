/*
 * Builds a one-column tree of source entries beside Add and Remove buttons. The entries live in
 * m_entries, and every change to them is followed by Refill, which rebuilds all rows from
 * m_entries in order. Adding and removing also emit Changed. Adding goes through the shared
 * chooser, whose Choice is read only after Execute returned true. Rows match entries by index,
 * which is why removal can pass a row number straight to m_entries.
 */
#include "ui/wizards/sourcelist.h"

#include "ui/common/dialogparts.h"
#include "ui/wizards/sourcechooser.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

TQVXSourceListBox::TQVXSourceListBox(TfrmChooseSourceTypeToAdd &chooser, TQVXFolderCaption style, QWidget *parent)
    : QWidget(parent), m_chooser(chooser), m_entries(style) {
    lvFiles = Named<QTreeWidget>("lvFiles", this);
    lvFiles->setColumnCount(1);
    lvFiles->setHeaderLabels({QStringLiteral("File Name")});
    lvFiles->setRootIsDecorated(false);
    lvFiles->setUniformRowHeights(true);
    lvFiles->header()->setStretchLastSection(true);
    btnAdd = Named<QPushButton>("btnAdd", QStringLiteral("Add..."), this);
    btnRemove = Named<QPushButton>("btnRemove", QStringLiteral("Remove"), this);
    connect(btnAdd, &QPushButton::clicked, this, &TQVXSourceListBox::AddClick);
    connect(btnRemove, &QPushButton::clicked, this, &TQVXSourceListBox::RemoveClick);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnRemove);
    buttons->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lvFiles, 1);
    layout->addLayout(buttons);
}

// Rebuilds the view but emits no Changed.
void TQVXSourceListBox::Clear() {
    m_entries.Clear();
    Refill();
}

void TQVXSourceListBox::Add(const TQVXSourceChoice &choice) {
    // An empty result from m_entries.Add means nothing was added, so the list is neither rebuilt
    // nor reported as changed.
    if (m_entries.Add(choice).isEmpty()) return;
    Refill();
    emit Changed();
}

void TQVXSourceListBox::AddClick() {
    if (!m_chooser.Execute()) return;
    Add(m_chooser.Choice());
}

void TQVXSourceListBox::RemoveClick() {
    const QList<QTreeWidgetItem *> selected = lvFiles->selectedItems();
    if (selected.isEmpty()) return;
    // Only the first selected item is removed. Its row equals its entry's index because Refill
    // adds rows in Items() order.
    const int row = lvFiles->indexOfTopLevelItem(selected.front());
    m_entries.Remove(row);
    Refill();
    // Selects the row that took the removed one's place, or the new last row. With 4 rows,
    // removing row 3 selects qMin(3, 2) = 2.
    if (lvFiles->topLevelItemCount() > 0)
        lvFiles->setCurrentItem(lvFiles->topLevelItem(qMin(row, lvFiles->topLevelItemCount() - 1)));
    emit Changed();
}

void TQVXSourceListBox::Refill() {
    // The desktop's icon for a file's type stands in for the shell icon; a file
    // it knows nothing of gets the generic file image.
    static QFileIconProvider icons;
    lvFiles->clear();
    for (const TQVXSourceEntry &entry : m_entries.Items()) {
        auto *item = new QTreeWidgetItem(lvFiles, {entry.Caption});
        QIcon icon = entry.IsFolder() ? icons.icon(QFileIconProvider::Folder) : icons.icon(QFileInfo(entry.Path));
        if (icon.isNull()) icon = icons.icon(QFileIconProvider::File);
        item->setIcon(0, icon);
        item->setData(0, Qt::UserRole, entry.ImageIndex());
    }
}
