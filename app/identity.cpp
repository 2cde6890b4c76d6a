#include "app/identity.h"

const BkServiceApp& ringscan_service() {
    static const BkServiceApp app{kAppName, {"uptime_seconds", "process_count"}, bk_log_values};
    return app;
}
