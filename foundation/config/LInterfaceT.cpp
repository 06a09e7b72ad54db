#include "foundation/config/LInterfaceT.h"

#include "foundation/reporting/ReportChannels.h"

namespace corvane {

namespace {
constexpr const char* kListKey = "i";
constexpr const char* kDisplayNotSupported = "OLD:LInterfaceT::display() not supported now (98/11/18)\n";
}  // namespace

void LInterfaceT::display(void* target)
{
    (void)target;
    printNotice("%s", kDisplayNotSupported);
}

void LListItem::transfer(LTransferContext& context)
{
    if (context.writing) {
        context.begin();
        int n = elementCount();
        for (int i = 0; i < n; ++i) {
            context.key(kListKey, true);
            writeElement(context, i);
        }
        context.end(true);
        return;
    }
    context.begin();
    if (context.failed()) return;
    LString key;
    while (context.nextMember(key)) {
        if (key == kListKey) readElement(context);
        else context.skipValue();  // a hand-made member we do not know
    }
    context.end(true);
}

void LIntListItem::writeElement(LTransferContext& context, int index)
{
    int v = value().at(index);
    context.transferInt(v);
}

void LIntListItem::readElement(LTransferContext& context)
{
    LString text;
    if (context.readText(text)) value().append(text.toInt(10));
}

void LStringListItem::writeElement(LTransferContext& context, int index) { context.transferText(value().at(index)); }

void LStringListItem::readElement(LTransferContext& context)
{
    LString text;
    if (context.readText(text)) value().append(text.data(), text.length());
}

}  // namespace corvane
