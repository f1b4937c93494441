// TfrmMain: finding one's way in long scripts: the labels list, folding of
// bracketed blocks, the current label, jumps to the label of a goto or call,
// and the parameter hint. The outline follows the text a moment after typing
// pauses, so a keystroke never waits for a pass over the whole document.

#include "ui/main/frmmain.h"

#include "model/parameterhint.h"
#include "platform/scriptencoding.h"
#include "prompts/prompts.h"
#include "settings/messages.h"
#include "ui/common/localizer.h"

#include <Qsci/qscilexerbatch.h>
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

namespace {

using Sci = QsciScintillaBase;

// How long typing must pause before the outline follows it.
constexpr int OutlineDelay = 250;
// How long after a blank the parameter hint opens.
constexpr int HintDelay = 400;

// Ctrl+click on the target of a goto or call jumps to its label.
class TQVXJumpClick : public QObject {
  public:
    TQVXJumpClick(QsciScintilla *editor, std::function<bool(int, int)> jump)
        : QObject(editor), m_editor(editor), m_jump(std::move(jump)) {
        editor->viewport()->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() != QEvent::MouseButtonPress) return false;
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || !(mouse->modifiers() & Qt::ControlModifier)) return false;
        const QPoint at = mouse->position().toPoint();
        const long position = m_editor->SendScintilla(Sci::SCI_POSITIONFROMPOINTCLOSE,
                                                      static_cast<unsigned long>(at.x()), static_cast<long>(at.y()));
        if (position < 0) return false;
        const long line = m_editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
        const long start = m_editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
        const long column =
            m_editor->SendScintilla(Sci::SCI_COUNTCHARACTERS, static_cast<unsigned long>(start), position);
        // A click elsewhere keeps the editor's own meaning.
        return m_jump(static_cast<int>(line), static_cast<int>(column));
    }

  private:
    QsciScintilla *m_editor;
    std::function<bool(int, int)> m_jump;
};

// One line of the editor in script bytes, without its line break.
std::string LineText(QsciScintilla *editor, int line) {
    std::string text = UnicodeToScript(editor->text(line));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

std::string_view EditorBytes(QsciScintilla *editor) {
    const auto length = static_cast<std::size_t>(editor->SendScintilla(Sci::SCI_GETLENGTH));
    const auto *text = reinterpret_cast<const char *>(editor->SendScintilla(Sci::SCI_GETCHARACTERPOINTER));
    return text ? std::string_view(text, length) : std::string_view();
}

} // namespace

void TfrmMain::SetUpOutline(QWidget *editorSide) {
    auto *bar = new QWidget(editorSide);
    bar->setObjectName(QStringLiteral("pnlLabels"));
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(4, 2, 4, 2);
    auto *caption = new QLabel(QStringLiteral("&Labels:"), bar);
    caption->setObjectName(QStringLiteral("lblLabels"));
    layout->addWidget(caption);
    cbLabels = new QComboBox(bar);
    cbLabels->setObjectName(QStringLiteral("cbLabels"));
    cbLabels->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbLabels->setMinimumContentsLength(24);
    cbLabels->setMaxVisibleItems(25);
    MarkDynamicText(cbLabels);
    // Before the first label the list says where the caret is instead of showing nothing.
    cbLabels->setPlaceholderText(Msg(TQVXMsg::Msg_BeforeFirstLabel));
    caption->setBuddy(cbLabels);
    layout->addWidget(cbLabels);
    layout->addStretch(1);
    static_cast<QBoxLayout *>(editorSide->layout())->addWidget(bar);
    connect(cbLabels, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < static_cast<int>(m_labels.size()))
            GotoLine(m_labels[static_cast<std::size_t>(index)].Line);
    });

    // Folding of bracketed blocks in a margin of its own; the fold levels are ours, not the lexer's.
    edtCode->setFolding(QsciScintilla::BoxedTreeFoldStyle, 2);
    // Matching brackets stand out while the caret stands at one.
    edtCode->setBraceMatching(QsciScintilla::SloppyBraceMatch);
    if (auto *lexer = edtCode->lexer()) {
        // Labels stand out in bold, so the parts of a long script are seen at a glance.
        QFont label = lexer->font(QsciLexerBatch::Label);
        label.setBold(true);
        lexer->setFont(label, QsciLexerBatch::Label);
    }

    m_outlineTimer = new QTimer(this);
    m_outlineTimer->setObjectName(QStringLiteral("tmrOutline"));
    m_outlineTimer->setSingleShot(true);
    m_outlineTimer->setInterval(OutlineDelay);
    connect(m_outlineTimer, &QTimer::timeout, this, &TfrmMain::UpdateOutline);
    connect(edtCode, &QsciScintilla::textChanged, this, &TfrmMain::EditorTextChanged);
    connect(edtCode, &QsciScintilla::cursorPositionChanged, this, [this] { ShowCurrentLabel(); });
    new TQVXJumpClick(edtCode, [this](int line, int column) { return JumpAt(line, column); });

    m_hintTimer = new QTimer(this);
    m_hintTimer->setSingleShot(true);
    m_hintTimer->setInterval(HintDelay);
    connect(m_hintTimer, &QTimer::timeout, this, &TfrmMain::ShowParameterHint);
    connect(edtCode, &QsciScintilla::SCN_CHARADDED, this, [this](int c) {
        if (c == ' ') m_hintTimer->start();
    });
}

void TfrmMain::EditorTextChanged() { m_outlineTimer->start(); }

void TfrmMain::UpdateOutline() {
    m_outlineTimer->stop();
    const TQVXScriptOutline outline = ScriptOutline(EditorBytes(edtCode));
    // Only the levels that differ from the editor's own are handed over, so an edit touches few lines; the
    // editor's levels are read each time, since new text or a restyle sets them back behind our back.
    constexpr long levelBits = Sci::SC_FOLDLEVELNUMBERMASK | Sci::SC_FOLDLEVELHEADERFLAG;
    for (std::size_t i = 0; i < outline.Folds.size(); ++i) {
        const TQVXFoldLine &f = outline.Folds[i];
        const long level = (Sci::SC_FOLDLEVELBASE + f.Level) | (f.Header ? Sci::SC_FOLDLEVELHEADERFLAG : 0);
        const auto line = static_cast<unsigned long>(i);
        if ((edtCode->SendScintilla(Sci::SCI_GETFOLDLEVEL, line) & levelBits) != level)
            edtCode->SendScintilla(Sci::SCI_SETFOLDLEVEL, line, level);
    }
    if (outline.Labels != m_labels) {
        m_labels = outline.Labels;
        const QSignalBlocker block(cbLabels);
        cbLabels->clear();
        for (const TQVXLabel &label : m_labels)
            cbLabels->addItem(QStringLiteral(":") + QString::fromUtf8(label.Name));
    }
    ShowCurrentLabel();
}

void TfrmMain::ShowCurrentLabel() {
    const TQVXOpenedFile *d = ActiveDocument();
    if (!d || d->SimpleMode) {
        m_panels[3]->clear();
        return;
    }
    int line = 0, index = 0;
    edtCode->getCursorPosition(&line, &index);
    const int at = LabelIndexAtLine(m_labels, line);
    const QSignalBlocker block(cbLabels);
    cbLabels->setCurrentIndex(at);
    m_panels[3]->setText(at < 0 ? QString() : cbLabels->itemText(at));
}

bool TfrmMain::JumpAt(int line, int column) {
    const TQVXOpenedFile *d = ActiveDocument();
    if (!d || d->SimpleMode || line < 0 || line >= edtCode->lines()) return false;
    const std::string text = LineText(edtCode, line);
    for (const TQVXJump &jump : JumpsOfLine(text))
        if (column < 0 || (column >= jump.Begin && column <= jump.End)) {
            JumpToLabel(jump.Label);
            return true;
        }
    return false;
}

void TfrmMain::JumpToLabel(const std::string &label) {
    // Labels typed a moment ago count too.
    if (m_outlineTimer->isActive()) UpdateOutline();
    const int found = FindLabel(m_labels, ScriptToUtf8(label));
    if (found < 0) {
        m_prompts.Information(Msg(TQVXMsg::Msg_LabelNotFound).arg(ScriptToUnicode(label)));
        return;
    }
    GotoLine(m_labels[static_cast<std::size_t>(found)].Line);
}

void TfrmMain::GotoLabelClick() {
    int line = 0, index = 0;
    edtCode->getCursorPosition(&line, &index);
    const std::string text = LineText(edtCode, line);
    const std::vector<TQVXJump> jumps = JumpsOfLine(text);
    if (jumps.empty()) {
        QApplication::beep();
        return;
    }
    // The jump the caret stands in, else the line's first.
    for (const TQVXJump &jump : jumps)
        if (index >= jump.Begin && index <= jump.End) {
            JumpToLabel(jump.Label);
            return;
        }
    JumpToLabel(jumps.front().Label);
}

void TfrmMain::ShowParameterHint() {
    const TQVXOpenedFile *d = ActiveDocument();
    if (!d || d->SimpleMode) return;
    int line = 0, index = 0;
    edtCode->getCursorPosition(&line, &index);
    const std::string text = LineText(edtCode, line);
    const TQVXParameterHint hint = FindParameterHint(text, index, m_catalogue.Commands());
    if (!hint.Command) {
        edtCode->SendScintilla(Sci::SCI_CALLTIPCANCEL);
        m_hintWord.clear();
        return;
    }
    m_hintWord = hint.Word;
    const std::string hintLine = ParameterHintLine(*hint.Command);
    std::size_t begin = 0, end = 0;
    const bool marked = ParameterHintPart(hintLine, hint.Part, begin, end);
    const std::string utf8 = ScriptToUtf8(hintLine);
    const long caret = edtCode->SendScintilla(Sci::SCI_GETCURRENTPOS);
    edtCode->SendScintilla(Sci::SCI_CALLTIPSHOW, static_cast<unsigned long>(caret), utf8.c_str());
    if (marked) {
        // The marked part in the editor's bytes: the hint's text before it, converted.
        const long from = static_cast<long>(ScriptToUtf8(std::string_view(hintLine).substr(0, begin)).size());
        const long to =
            from + static_cast<long>(ScriptToUtf8(std::string_view(hintLine).substr(begin, end - begin)).size());
        edtCode->SendScintilla(Sci::SCI_CALLTIPSETHLT, static_cast<unsigned long>(from), to);
    }
}
