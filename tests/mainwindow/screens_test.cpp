// Windows on small and scaled screens, and readable colours under a light and a dark palette.

#include "mainwindowfixture.h"

#include "model/parser.h"
#include "settings/settingsstore.h"
#include "ui/common/dialog.h"
#include "ui/common/markupdelegate.h"
#include "ui/common/placement.h"
#include "ui/common/theme.h"
#include "ui/main/editortheme.h"

#include <Qsci/qscilexerbatch.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QStyle>

#include <gtest/gtest.h>

namespace {

// Each row gives a frame and the screens' available areas, with the primary area first, plus the
// rectangle FitIntoScreens must return. For example, a 400x300 frame at 700,500 overruns 853x600
// by 247 and 200, so it moves to 453,300. Frames that touch no screen are clamped into the
// primary: 800x500 ends at 853−800=53 and 600−500=100.
TEST(Placement, AStoredOrDefaultPlacementIsBroughtOntoTheScreenItLandsOn) {
    // 1280/1.5 rounds down to 853 and 900/1.5 is 600, the logical size of the scaled screen used
    // below.
    const QRect primary(0, 0, 853, 600);
    const QRect right(853, 0, 1920, 1080); // a second screen right of the first
    // One case per row. Case names the situation and appears in the failure output.
    struct Row {
        const char *Case;
        QRect Frame;
        QList<QRect> Areas;
        QRect Expected;
    } rows[] = {
        {"normal: a window that fits stays as it is", {100, 50, 600, 400}, {primary}, {100, 50, 600, 400}},
        {"larger than the screen: shrunk to it", {0, 0, 884, 726}, {primary}, {0, 0, 853, 600}},
        {"larger and centred on a bigger screen: shrunk and moved in", {-15, -63, 884, 726}, {primary}, primary},
        {"negative: moved to the corner", {-200, -50, 400, 300}, {primary}, {0, 0, 400, 300}},
        {"sticking out at the bottom right: moved back in", {700, 500, 400, 300}, {primary}, {453, 300, 400, 300}},
        {"off-screen, on a monitor that is gone: onto the primary screen",
         {2500, 200, 800, 500},
         {primary},
         {53, 100, 800, 500}},
        {"off-screen with a second screen: onto the primary screen",
         {5000, 5000, 300, 200},
         {primary, right},
         {553, 400, 300, 200}},
        {"on the second screen: stays there", {1000, 100, 1200, 900}, {primary, right}, {1000, 100, 1200, 900}},
        {"mostly on the second screen: fitted into it", {700, -40, 1000, 1200}, {primary, right}, {853, 0, 1000, 1080}},
        {"mostly on the first screen: fitted into it", {-100, 100, 700, 400}, {primary, right}, {0, 100, 700, 400}},
        {"a screen that does not start at the origin", {0, 0, 500, 500}, {{100, 30, 400, 300}}, {100, 30, 400, 300}},
    };
    // "Mostly on the second screen": the frame overlaps the right screen more, so its height of
    // 1200 shrinks to 1080 and it moves to x 853, y 0.
    for (const Row &row : rows)
        EXPECT_EQ(FitIntoScreens(row.Frame, row.Areas), row.Expected) << row.Case;
}

// The scaled screen needs its own process: the scale and the screen are read when the application starts.
constexpr const char *ScaledChild = "QUIVEX_SCALED_SCREEN_CHILD";

// In the parent process the test only starts a child. SetUp and TearDown build and destroy the
// main window only when the child marker is set.
class ScaledScreen : public MainWindowTest {
  protected:
    void SetUp() override {
        // Without the marker no window is made, because the parent's screen is not the one under
        // test.
        if (!qEnvironmentVariableIsSet(ScaledChild)) return;
        MainWindowTest::SetUp();
    }
    // Tears down only what SetUp built.
    void TearDown() override {
        if (qEnvironmentVariableIsSet(ScaledChild)) MainWindowTest::TearDown();
    }

    // Runs this test again at 150 % on a 1280x900 screen and passes its verdict on.
    void RunScaled() {
        // The offscreen platform reads its screens from this JSON file. With 96 logical DPI and a
        // scale factor of 1.5, the 1280x900 screen is 853x600 in logical pixels.
        const QString config = TempPath(QStringLiteral("screen.json"));
        WriteFile(config, R"({"screens": [{"name": "scaled", "x": 0, "y": 0, "width": 1280, "height": 900,
                               "logicalDpi": 96, "logicalBaseDpi": 96}]})");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(ScaledChild), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1.5"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        // Runs the same test binary filtered to this one test, with the child marker in its
        // environment.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=%1.%2").arg(info->test_suite_name(), info->name())});
        // A child still running after 60 seconds fails the test.
        ASSERT_TRUE(child.waitForFinished(60000));
        const QString output = QString::fromLocal8Bit(child.readAll());
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        // The exit code alone is not enough: a filter that matched no test would also exit with 0,
        // so the summary line must report one passed test.
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    }

    // A placement as a window on a bigger screen stores it.
    static void StorePlacement(const QRect &geometry, bool maximized) {
        // A throwaway widget with the given geometry and state supplies the saveGeometry bytes
        // that the next window reads at start.
        QWidget bigger;
        bigger.setGeometry(geometry);
        if (maximized) bigger.setWindowState(Qt::WindowMaximized);
        auto settings = OpenQuivexSettings();
        settings->setValue(QStringLiteral("frmMain/Placement"), bigger.saveGeometry());
    }

    void ExpectWindowOnScreen(const char *why) {
        ShowWindow();
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        // The frame includes the title bar, which must also lie on the available area.
        EXPECT_TRUE(available.contains(m_window->frameGeometry()))
            << why << ": window " << m_window->frameGeometry().x() << "," << m_window->frameGeometry().y() << " "
            << m_window->frameGeometry().width() << "x" << m_window->frameGeometry().height() << " on "
            << available.width() << "x" << available.height();
        // normalGeometry is where a maximized window returns to, so it has to fit as well.
        EXPECT_TRUE(available.contains(m_window->normalGeometry())) << why << ": the placement it returns to";
    }
};

TEST_F(ScaledScreen, TheMainWindowFitsA1280x900ScreenAt150Percent) {
    if (!qEnvironmentVariableIsSet(ScaledChild)) return RunScaled();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // Proves that the scale took effect. Otherwise the checks below would pass trivially on a
    // large screen.
    ASSERT_LT(available.width(), 884) << "the screen is scaled, so the default size cannot fit as it is";
    ExpectWindowOnScreen("the default placement");
    // The window is dropped before a placement is stored, so the next MakeWindow starts from that
    // placement.
    m_window.reset();

    // The stored frame begins at x 1400, entirely right of the 853-wide screen, and is larger than
    // it.
    StorePlacement(QRect(1400, -200, 1800, 1300), false);
    m_window = MakeWindow();
    ExpectWindowOnScreen("a placement stored on a bigger screen, right of this one");
    m_window.reset();

    // A maximized placement with a negative x. The state must survive while the normal geometry is
    // still fitted.
    StorePlacement(QRect(-300, 40, 1700, 1000), true);
    m_window = MakeWindow();
    EXPECT_TRUE(m_window->isMaximized()) << "the stored state is kept";
    ExpectWindowOnScreen("a maximized placement");

    // A dialog that is larger than the screen and pushed past its left edge must also be brought
    // fully onto it once shown.
    TQVXDialog dialog(m_prompts, QString(), m_window.get());
    dialog.resize(1200, 900);
    dialog.move(-100, 400);
    dialog.show();
    ASSERT_TRUE(WaitFor([&] { return dialog.isVisible(); }));
    // Lets pending geometry changes settle before the frame is read.
    QApplication::processEvents();
    EXPECT_TRUE(available.contains(dialog.frameGeometry())) << "a dialog larger than the screen";
}

// For every family, the markup colour, the light and dark display colours and their contrast
// against each palette's base are checked.
TEST(FamilyColours, EveryFamilyReadsOnTheLightAndTheDarkPalette) {
    const QColor light = QApplication::style()->standardPalette().color(QPalette::Base);
    const QColor dark = DarkPalette().color(QPalette::Base);
    ASSERT_FALSE(IsDarkBackground(light));
    ASSERT_TRUE(IsDarkPalette(DarkPalette()));
    for (const TQVXFamilyColour &family : FamilyColours()) {
        // The colour the rows' markup names for this family is the one the table maps.
        const auto runs =
            ParseRowMarkup(QString::fromStdString(ColorFontTag(family.Name)) + QStringLiteral("Copy </font>"));
        ASSERT_EQ(runs.size(), 1U) << family.Name;
        EXPECT_EQ(runs[0].Color, family.Markup) << family.Name;
        for (const auto &[background, shown, palette] :
             {std::tuple{light, family.Light, "light"}, std::tuple{dark, family.Dark, "dark"}}) {
            EXPECT_GE(ContrastRatio(shown, background), TextContrast)
                << family.Name << " on the " << palette << " background " << background.name().toStdString();
            // FamilyDisplayColour must pick the same display colour from the markup colour and the
            // background alone.
            EXPECT_EQ(FamilyDisplayColour(family.Markup, background), shown) << family.Name << " " << palette;
        }
    }
    // A colour of no family still reads, and an unknown family name gets the black family.
    for (const QColor &background : {light, dark})
        EXPECT_GE(ContrastRatio(FamilyDisplayColour(QColor(0x80, 0x80, 0x20), background), background), TextContrast);
    // Any name missing from the table gets the same tag as "black".
    EXPECT_EQ(ColorFontTag("pink"), ColorFontTag("black"));
}

TEST(FamilyColours, TheRowPainterDrawsAFamilyInTheToneOfItsBackground) {
    QFont font = QApplication::font();
    // Large bold glyphs give enough solid interior pixels to count exact colour matches despite
    // antialiasing.
    font.setPixelSize(48);
    font.setBold(true);
    for (const QColor &background : {QColor(Qt::white), DarkPalette().color(QPalette::Base)}) {
        QImage image(400, 80, QImage::Format_RGB32);
        image.fill(background);
        QPainter painter(&image);
        PaintMarkup(&painter, image.rect(), QStringLiteral("<font color=\"#00CBCB\"> MMMM </font>"), font, Qt::gray,
                    background, false);
        painter.end();
        // The table entry is checked by name, so a reordered table fails here instead of comparing
        // the wrong family.
        const TQVXFamilyColour &yellow = FamilyColours()[4];
        ASSERT_STREQ(yellow.Name, "yellow");
        const QRgb expected = (IsDarkBackground(background) ? yellow.Dark : yellow.Light).rgb();
        int shown = 0, raw = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                // Counts pixels exactly in the display tone and in the raw markup colour. Edge
                // pixels blend and match neither, so the check needs only more than 100 in the
                // display tone and none in the raw colour.
                shown += image.pixel(x, y) == expected;
                raw += image.pixel(x, y) == yellow.Markup.rgb();
            }
        EXPECT_GT(shown, 100) << "the family's tone on " << background.name().toStdString();
        EXPECT_EQ(raw, 0) << "the markup's own colour on " << background.name().toStdString();
    }
}

TEST(EditorColours, EveryStyleAndMarkReadsOnItsBackgroundInBothThemes) {
    for (const bool dark : {false, true}) {
        const TQVXEditorTheme &t = EditorTheme(dark);
        const char *name = dark ? "dark" : "light";
        EXPECT_EQ(IsDarkBackground(t.Paper), dark) << name;
        const auto expectReads = [&](const QColor &fore, const QColor &back, const std::string &what,
                                     double ratio = TextContrast) {
            EXPECT_GE(ContrastRatio(fore, back), ratio)
                << name << ": " << what << " " << fore.name().toStdString() << " on " << back.name().toStdString();
        };
        // An empty result means each style keeps its own foreground on the selection, and value_or
        // then tests that colour.
        const std::optional<QColor> selected = SelectionForeground(t, t.Selection);
        for (const TQVXStyleColour &s : t.Styles) {
            const std::string style = "style " + std::to_string(s.Style);
            // A style with an invalid paper colour is drawn on the theme's paper, so that is the
            // background it is tested against.
            expectReads(s.Fore, s.Paper.isValid() ? s.Paper : t.Paper, style);
            expectReads(s.Fore, t.CaretLine, style + " on the current line");
            expectReads(selected.value_or(s.Fore), t.Selection, style + " selected");
        }
        expectReads(t.MarginText, t.Margin, "line numbers");
        expectReads(t.BraceFore, t.BraceBack, "matched brace");
        expectReads(t.BraceFore, t.CaretLine, "matched brace on the current line");
        expectReads(t.CallTipText, t.CallTipBack, "parameter hint");
        expectReads(t.CallTipHighlight, t.CallTipBack, "parameter hint's current parameter");
        expectReads(t.BookmarkDigit, t.BookmarkTile, "bookmark digit");
        // Squiggles and the edge are marks, not text, so they only need MarkContrast, or a ratio
        // of 1.5 for the edge.
        expectReads(t.ErrorMark, t.Paper, "error squiggle", MarkContrast);
        expectReads(t.WarningMark, t.Paper, "warning squiggle", MarkContrast);
        expectReads(t.Edge, t.Paper, "right edge", 1.5);
    }
    // Every style of the lexer has its colour in both themes, so none keeps the lexer's own light default.
    QsciLexerBatch lexer;
    // Walks the lexer's style numbers up to the first one that has no description.
    for (int style = 0; !lexer.description(style).isEmpty(); ++style)
        for (const bool dark : {false, true})
            EXPECT_TRUE(std::any_of(EditorTheme(dark).Styles.begin(), EditorTheme(dark).Styles.end(),
                                    [&](const TQVXStyleColour &s) { return s.Style == style; }))
                << "style " << style;
}

TEST(EditorColours, AChosenSelectionGetsOneTextColourWhereSomeStyleWouldNotRead) {
    const TQVXEditorTheme &light = EditorTheme(false);
    // A pale selection lets every style read, so no single text colour is forced.
    EXPECT_EQ(SelectionForeground(light, QColor(0xFF, 0xE0, 0xA0)), std::nullopt) << "a pale selection";
    EXPECT_EQ(SelectionForeground(light, QColor(0x20, 0x20, 0x60)), QColor(Qt::white)) << "a dark selection";
    EXPECT_EQ(SelectionForeground(EditorTheme(true), QColor(0xE0, 0xE0, 0xE0)), QColor(Qt::black))
        << "a light selection in the dark theme";
}

class PaletteChange : public MainWindowTest {
  protected:
    // The application palette is global and outlives the test, so it is reset before the window is
    // torn down.
    void TearDown() override {
        QApplication::setPalette(QApplication::style()->standardPalette());
        MainWindowTest::TearDown();
    }
    long Send(unsigned int message, unsigned long w = 0) const { return m_window->Editor()->SendScintilla(message, w); }
    // Scintilla's colours are blue, green, red.
    static QColor FromScintilla(long bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }
};

TEST_F(PaletteChange, TheEditorFollowsThePaletteAndKeepsTheUsersColours) {
    ShowWindow();
    // FromScintilla unpacks 0xBBGGRR, so 0x0080FF becomes red 255, green 128 and blue 0.
    const auto comment = [&] { return FromScintilla(Send(QsciScintillaBase::SCI_STYLEGETFORE, 1)); };
    const auto paper = [&] { return FromScintilla(Send(QsciScintillaBase::SCI_STYLEGETBACK, 0)); };
    const auto edge = [&] { return FromScintilla(Send(QsciScintillaBase::SCI_GETEDGECOLOUR)); };
    EXPECT_EQ(paper(), EditorTheme(false).Paper);
    EXPECT_EQ(comment(), EditorTheme(false).Styles[1].Fore);
    EXPECT_EQ(edge(), EditorTheme(false).Edge);

    QApplication::setPalette(DarkPalette());
    // Lets the palette change reach the window, which re-themes the editor before the colours are
    // read.
    QApplication::processEvents();
    EXPECT_EQ(paper(), EditorTheme(true).Paper) << "a dark palette at run time";
    EXPECT_EQ(comment(), EditorTheme(true).Styles[1].Fore);
    EXPECT_EQ(edge(), EditorTheme(true).Edge) << "the default edge colour follows";

    // Only RightEdgeColor is chosen, and the rest stays at the settings' defaults.
    TQVXEditorSettings chosen;
    chosen.RightEdgeColor = QStringLiteral("#ff8000");
    m_window->ApplyEditorSettings(chosen);
    EXPECT_EQ(edge(), QColor(0xFF, 0x80, 0x00)) << "the user's colour";
    // Returning to light restores the theme's paper, while the chosen edge colour stays.
    QApplication::setPalette(QApplication::style()->standardPalette());
    QApplication::processEvents();
    EXPECT_EQ(paper(), EditorTheme(false).Paper) << "back to light";
    EXPECT_EQ(edge(), QColor(0xFF, 0x80, 0x00)) << "the user's colour stays through palette changes";
}

} // namespace
