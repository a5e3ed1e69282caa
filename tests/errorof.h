#pragma once

#include "app/errors.h"

#include <QString>

#include <functional>

// The message of the error that `action` raises, or "<no error>".
inline QString errorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const app::Error &error) {
        return error.message();
    }
    return QStringLiteral("<no error>");
}
