#pragma once
// Keeps windows on a screen: a placement stored on a bigger or detached screen,
// or a default larger than a scaled screen, is moved and shrunk into the
// available area of the screen it lands on.

#include <QList>
#include <QRect>

class QWidget;

// `frame` moved and, where it is larger, shrunk into the area it overlaps most,
// or into the first area (the primary screen's) when it overlaps none.
QRect FitIntoScreens(const QRect &frame, const QList<QRect> &areas);

// Fits a top-level window, its frame included, onto the available areas of the
// screens; a maximized window keeps its state and gets a normal placement that fits.
void FitWindowToScreen(QWidget *window);
