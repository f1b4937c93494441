#pragma once
// The delivered catalogue with the command chooser on it, for the tests of the
// chooser and of the editors that open it.

#include "common/settingsfixture.h"

#include "catalogue/commandlist.h"
#include "prompts/scriptedprompts.h"
#include "settings/commandsets.h"
#include "settings/commonoptions.h"
#include "ui/dialogs/frminsertcommand.h"

#include <QDialog>
#include <QListWidget>
#include <QPushButton>

#include <memory>
#include <string>

class ChooserFixture : public SettingsTest {
  protected:
    void SetUp() override {
        SettingsTest::SetUp();
        m_catalogue.Load(QString());
        ASSERT_GT(m_catalogue.Commands().Count(), 0);
        m_chooser =
            std::make_unique<TfrmInsertCommand>(m_catalogue, m_options, m_prompts, nullptr, TempPath("settings.xml"));
    }

    TQVXOptions m_options;
    TQVXScriptedPrompts m_prompts;
    TQVXCommandCatalogue m_catalogue{QStringLiteral(QUIVEX_SOURCE_DATA)};
    std::unique_ptr<TfrmInsertCommand> m_chooser;
};

// Picks the named command in the chooser that d is and presses OK.
inline void PickCommand(QDialog *d, const TQVXCommandCatalogue &catalogue, const std::string &name) {
    auto *chooser = qobject_cast<TfrmInsertCommand *>(d);
    ASSERT_NE(chooser, nullptr);
    const auto &rows = chooser->RowCommands();
    for (std::size_t row = 0; row < rows.size(); ++row)
        if (catalogue.Commands().Get(rows[row])->Name == name) chooser->List()->setCurrentRow(static_cast<int>(row));
    chooser->findChild<QPushButton *>("btnOK")->click();
}
