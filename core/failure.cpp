/*
 * Turns an exception into display text by rethrowing it and letting the first matching handler
 * choose.
 */
#include "core/failure.h"

#include <new>

QString failureMessage(std::exception_ptr failure)
{
    try {
        // The pointer must not be null.
        std::rethrow_exception(failure);
    } catch (const Failure &f) {
        return f.message();
    } catch (const std::bad_alloc &) {
        return QStringLiteral("Out of memory");
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown failure");
    }
}
