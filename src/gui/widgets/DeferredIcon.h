#pragma once
// A standard icon of the style that is made when it is first drawn. The style reads every
// size of each standard icon from its resources at once, which costs more at start than the
// rest of a small window; most of these icons sit on windows that are not shown yet.

#include <QIcon>
#include <QStyle>

QIcon deferredStandardIcon(QStyle::StandardPixmap which);
