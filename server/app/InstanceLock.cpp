/*
 * Acquiring deletes any leftover lock file first; if the file still exists afterwards, another
 * instance holds it open.
 */
#include "server/app/InstanceLock.h"

#include <windows.h>

namespace corvane {

bool InstanceLock::acquire()
{
    DeleteFileA(kFileName);
    if (GetFileAttributesA(kFileName) != INVALID_FILE_ATTRIBUTES) return false;
    return file_.open(kFileName, 'w');
}

void InstanceLock::release()
{
    if (!file_.isOpen()) return;
    file_.close();
    DeleteFileA(kFileName);
}

}  // namespace corvane
