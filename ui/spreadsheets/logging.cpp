#include "spreadsheets/logging.h"

Q_LOGGING_CATEGORY(lcSpreadsheets, "quillnest.spreadsheets")
