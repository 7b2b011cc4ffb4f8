// SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
// SPDX-License-Identifier: MIT

#ifndef DOCUMENTSFOLDER_H
#define DOCUMENTSFOLDER_H

#include <QByteArray>
#include <QString>

// Moving the platform's Documents folder for a test, where that touches nothing of the user's:
// on Linux through the user-dirs.dirs of the sandbox's home, which XDG_CONFIG_HOME names; on
// Windows through the Personal shell folder of the registry, which is the user's own, so only
// inside a Wine prefix that the test run made for itself (wine-run.sh says which).
class DocumentsFolder
{
public:
    // Why the folder cannot be moved here, or an empty text where it can.
    static QString whyNotMovable();

    // Puts back what the folder was, where it was moved.
    ~DocumentsFolder();

    // Moves the folder to path; configHome is the sandbox's XDG_CONFIG_HOME.
    bool moveTo(const QString &path, const QString &configHome);

private:
    QByteArray previous;
    unsigned long previousType = 0;
    bool moved = false;
};

#endif // DOCUMENTSFOLDER_H
