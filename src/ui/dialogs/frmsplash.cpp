/*
 * Shows a frameless start-up window with the product name and version, centred on the primary
 * screen, and closes it no earlier than a minimum time after it appeared. Start must come first,
 * because it starts the elapsed timer that FinishWhenDue reads. FinishWhenDue then closes either
 * at once or from a single-shot timer, and emits Finished right after the close.
 */
#include "ui/dialogs/frmsplash.h"

#include "settings/version.h"

#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

TfrmSplash::TfrmSplash(int minimumShowMs)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint), m_minimumShowMs(minimumShowMs) {
    setObjectName(QStringLiteral("frmSplash"));
    auto *lblProduct = new QLabel(QStringLiteral("Quivex"), this);
    lblProduct->setObjectName(QStringLiteral("lblProduct"));
    QFont big = lblProduct->font();
    big.setPointSizeF(big.pointSizeF() * 3);
    big.setBold(true);
    lblProduct->setFont(big);
    lblProduct->setAlignment(Qt::AlignCenter);
    auto *lblVersion = new QLabel(QStringLiteral("Version %1").arg(ProductVersion()), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 30, 40, 30);
    layout->addWidget(lblProduct);
    layout->addWidget(lblVersion);
    setStyleSheet(QStringLiteral("TfrmSplash { background: #1f3b57; } QLabel { color: white; }"));
    // Without this attribute a plain QWidget subclass does not paint the style sheet's background.
    setAttribute(Qt::WA_StyledBackground);
    setFixedSize(380, 200);
}

void TfrmSplash::Start() {
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    m_shown.start();
}

void TfrmSplash::FinishWhenDue() {
    // Without Start the timer is invalid, so remaining is 0 and the window closes at once.
    // Example: a minimum of 500 ms with 180 ms elapsed gives a 320 ms timer.
    const qint64 remaining = m_shown.isValid() ? m_minimumShowMs - m_shown.elapsed() : 0;
    auto finish = [this] {
        close();
        emit Finished();
    };
    if (remaining <= 0)
        finish();
    else
        QTimer::singleShot(static_cast<int>(remaining), this, finish);
}
