// LConfigFile: a record tree kept in a text file.
//
// The file starts with a comment line naming the application, then holds
// one value, the root record, in the format of LTransferContext. A derived
// class transfers its whole tree in transfer().
#pragma once

#include "foundation/core/LObject.h"
#include "foundation/text/LString.h"

namespace corvane {

class LConfigFile : public LObject {
public:
    enum LoadResult { kLoaded = 0, kNoFile = 1, kSyntaxError = 2 };
    enum SaveResult { kSaved = 0, kNotWritten = 1 };

    // Without a title the process-wide application title is written.
    LConfigFile(const char* fileName, int indentLimit, const char* applicationTitle = nullptr);
    LConfigFile(const LConfigFile&) = delete;
    LConfigFile& operator=(const LConfigFile&) = delete;

    void transfer(LTransferContext& context) override = 0;

    // kNoFile leaves the tree as it was; after kSyntaxError what was read
    // before the error stays and the rest keeps its values.
    int load();
    int save();

    const LString& fileName() const { return fileName_; }
    void setFileName(const char* name) { fileName_.assign(name); }
    int indentLimit() const { return indentLimit_; }

private:
    LString fileName_;
    LString title_;
    int indentLimit_;
};

}  // namespace corvane
