#pragma once

#include "TicksheetExport.h"

#include <QVariantMap>

// The running copy's side of the terminal's timing commands: a command for a document open here
// acts on that document (so its window shows it and it can be undone there) instead of its file.
class TICKSHEET_EXPORT TimingRequests
{
public:
    TimingRequests() = delete;

    // Request: {"command": "start" | "pause" | "resume" | "stop" | "status", "file": absolute path
    // (empty for "status" of every open document), "description"}. Answer: {"handled": false}
    // when the file is not open here; otherwise {"handled": true, "ok", "error", "status": list
    // of document statuses after the command}.
    static QVariantMap serve(const QVariantMap& request);
};
