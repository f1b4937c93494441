#pragma once
// The text preview of batch scripts beside the file list of the open dialog.

#include <QPlainTextEdit>
#include <QString>

class QFileDialog;

// The beginning of a .bat or .cmd file (letter case ignored) as text; empty for
// any other file, a folder or a file that cannot be read.
QString ScriptPreviewText(const QString &path, int maxLines = 200);

// Shows the preview of the file the dialog highlights.
class TQVXScriptPreview : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit TQVXScriptPreview(QWidget *parent = nullptr);
    void ShowFile(const QString &path);
};

// Puts a preview pane at the right of the dialog's file list; the dialog becomes
// Qt's own, as a native one has no room for it.
TQVXScriptPreview *AddScriptPreview(QFileDialog &dialog);
