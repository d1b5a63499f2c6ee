/*
 * Takes the client size from the outer size, leaving the frame.
 */
#include "ui/FrameSize.h"

#include <QWidget>

namespace ardel {

QSize frameExtra(QWidget& window)
{
    window.winId();
    return window.frameGeometry().size() - window.size();
}

}  // namespace ardel
