/*
 * Moves and shrinks window rectangles into the work areas of the screens. FitIntoScreens is the
 * pure geometry: it picks the area the rectangle overlaps most and clamps the rectangle into it.
 * FitWindowToScreen gathers the screens' available geometries with the primary screen first. It
 * adds the window's frame margins to its client rectangle, fits that, and applies the result.
 */
#include "ui/common/placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

QRect FitIntoScreens(const QRect &frame, const QList<QRect> &areas) {
    // With no areas or an invalid frame, the frame is returned unchanged.
    if (areas.isEmpty() || !frame.isValid()) return frame;
    QRect area = areas.first();
    qint64 best = 0;
    for (const QRect &candidate : areas) {
        const QRect common = candidate.intersected(frame);
        // Areas are computed in 64 bits, so large rectangles cannot overflow int.
        const qint64 overlap = common.isValid() ? qint64(common.width()) * common.height() : 0;
        // The test is strictly greater, so ties go to the earlier area and a frame that overlaps
        // none keeps the first.
        if (overlap > best) {
            best = overlap;
            area = candidate;
        }
    }
    QRect fitted(frame.topLeft(), frame.size().boundedTo(area.size()));
    // The size was already bounded to the area, so the clamp's range is never empty. A frame 400
    // wide at x 1800, in an area from 0 to 1919, moves to x 1520.
    fitted.moveLeft(std::clamp(fitted.left(), area.left(), area.right() - fitted.width() + 1));
    fitted.moveTop(std::clamp(fitted.top(), area.top(), area.bottom() - fitted.height() + 1));
    return fitted;
}

void FitWindowToScreen(QWidget *window) {
    QList<QRect> areas;
    // The primary screen goes first, so it is the fallback area.
    if (QScreen *primary = QGuiApplication::primaryScreen()) areas << primary->availableGeometry();
    for (QScreen *screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen()) areas << screen->availableGeometry();
    const Qt::WindowStates state = window->windowState();
    const bool enlarged = state & (Qt::WindowMaximized | Qt::WindowFullScreen);
    // A maximized or full-screen window is fitted by its normal geometry.
    const QRect client = enlarged ? window->normalGeometry() : window->geometry();
    QMargins frame(window->geometry().left() - window->frameGeometry().left(),
                   window->geometry().top() - window->frameGeometry().top(),
                   window->frameGeometry().right() - window->geometry().right(),
                   window->frameGeometry().bottom() - window->geometry().bottom());
    // Before the window is shown the system has not told its frame; room for a title bar and borders is kept anyway.
    if (frame.isNull() && !window->isVisible()) {
        const int border = window->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, window);
        frame = QMargins(border, window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window) + border,
                         border, border);
    }
    const QRect fitted = FitIntoScreens(client + frame, areas) - frame;
    if (fitted == client) return;
    if (!enlarged) {
        window->setGeometry(fitted);
        return;
    }
    // A maximized window keeps the placement it had before as the one it returns to.
    window->setWindowState(state & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    window->setGeometry(fitted);
    window->setWindowState(state);
}
