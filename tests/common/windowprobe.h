#ifndef WINDOWPROBE_H
#define WINDOWPROBE_H

#include <QStringList>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

// Reads the main window the way a user sees it: widgets found by their object names.
namespace WindowProbe {

QStringList itemTexts(const QWidget *window, const char *listName);

// The activity log, one entry per paragraph, with and without the timestamp and its blank.
QStringList logLines(const QWidget *window);
QStringList logMessages(const QWidget *window);

} // namespace WindowProbe

#endif // WINDOWPROBE_H
