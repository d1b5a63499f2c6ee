// PNG pictures of the windows, saved by the test run for the documentation.
#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace ardel::test {

// Saves the windows stacked top to bottom as <screenshot dir>/<name>.png.
bool saveScreenshot(const QString& name, const QList<QWidget*>& windows);

}  // namespace ardel::test
