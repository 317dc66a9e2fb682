// Helper of tst_store_crash: saves orders with their lines in many small saves until it is killed.
#include "app/store/PersistentStack.h"
#include "platform/store/ManagedObjectContext.h"
#include "tests/support/HelperProcess.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <cstdio>

// Takes the store folder and a seed. It has no successful end: 2 means missing arguments, 3 a
// store that did not open, 4 a failed save.
int main(int argc, char **argv)
{
    testsupport::exitWithParent();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    PersistentStack stack(args[1]);
    ManagedObjectContext *ctx = stack.managedObjectContext();
    // Asked after the context, because the stack opens its file on first access.
    if (!stack.openError().isEmpty())
        return 3;
    QRandomGenerator random(args[2].toUInt());
    std::puts("ready");
    // Output to a pipe is buffered, so the waiting parent would not see the line without this.
    std::fflush(stdout);
    for (int i = 0;; ++i) {
        auto order = ctx->insertObject(QStringLiteral("Order"));
        // One to six lines; the order stores the number, so a reader can tell whether its lines
        // are complete.
        const int lines = 1 + int(random.bounded(6));
        order->setValue(QStringLiteral("reference"), QStringLiteral("%1-%2").arg(args[2]).arg(i));
        order->setValue(QStringLiteral("formnumber"), QString::number(lines));
        order->setValue(QStringLiteral("projectcode"), QStringLiteral("OFFLINE"));
        for (int l = 0; l < lines; ++l) {
            auto line = ctx->insertObject(QStringLiteral("OrderLineItem"));
            line->setValue(QStringLiteral("productid"), QStringLiteral("P%1").arg(l));
            line->setValue(QStringLiteral("quantityordered"), l + 1);
            order->addObject(QStringLiteral("toOrderDetails"), line);
        }
        // True for i = 4, 9, 14 and so on.
        if (i % 5 == 4) {
            // Uploaded orders go away with their lines.
            const auto stored = ctx->fetch(FetchRequest(QStringLiteral("Order")));
            if (!stored.isEmpty())
                ctx->deleteObject(stored[int(random.bounded(qsizetype(stored.size())))]);
        }
        // One save covers the turn's order, lines and deletion.
        if (!ctx->save())
            return 4;
    }
}
