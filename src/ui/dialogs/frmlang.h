#pragma once
// The Language Options window: the interface language and the command-set files.

#include "settings/commandsets.h"
#include "ui/common/dialog.h"

#include <vector>

class QLabel;
class QListWidget;
class QTabWidget;
class TQVXLocalizer;

class TfrmLang : public TQVXDialog {
    Q_OBJECT
  public:
    // interfaceLanguage is the stored "Interface Language" value.
    TfrmLang(TQVXCommandCatalogue &catalogue, TQVXLocalizer &localizer, TQVXPrompts &prompts, QString appDir,
             QString interfaceLanguage, QWidget *parent = nullptr);
    // Stores the local settings, so the command-set list changed without OK is kept.
    ~TfrmLang() override;

    const QString &InterfaceLanguage() const { return m_interfaceLanguage; }
    // Writes "Interface Language" and "Code Tooltips Language"; false when the store failed.
    bool StoreLocalSettings() const;

  signals:
    // The catalogue was rebuilt on OK; the main window refills its command list.
    void CommandSetsApplied();

  protected:
    // OK: reloads the catalogue, applies the selected language and stores the settings.
    void Apply() override;
    // Cancel: the delivered sets swapped for the picked language go back.
    void reject() override;
    void showEvent(QShowEvent *event) override;

  private:
    void ListLanguages();
    void FillCommandSets();
    void SelectCurrentLanguage();
    void ShowLanguage();
    // Puts the command sets in the picked language into the list, for OK to load.
    void OfferCommandSets();
    void ShowCommandSet();
    void AddClick();
    void RemoveClick();
    void ClearClick();

    TQVXCommandCatalogue &m_catalogue;
    TQVXLocalizer &m_localizer;
    QString m_appDir;
    QString m_interfaceLanguage;
    bool m_selectingCurrent = false;
    std::vector<TQVXCommandCatalogue::Replacement> m_offeredSets;

    QTabWidget *PageControl1;
    QListWidget *lvLanguage;
    QLabel *lblLanguage;
    QLabel *lblTranslator;
    QLabel *lblTranslatorMail;
    QListWidget *lvCommandSets;
    QLabel *lblSetName;
    QLabel *lblCreator;
    QLabel *lblCommandCount;
    QLabel *lblDescription;
};
