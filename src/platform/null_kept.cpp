// The handheld's kept records: none. Its traits say that it keeps nothing
// (platform_traits.keeps_records), so the shell makes none of these calls;
// they are here so that every build links the same store calls, and each
// answers as a store that keeps and shows nothing would.
#include "platform/kept_store.h"

const char *platform_records_unavailable() { return "the handheld keeps nothing"; }

const char *platform_record_place(KeptRecord) { return ""; }

RecordReading platform_read_record(KeptRecord, char *, int) { return RecordReading::absent; }

bool platform_set_record_aside(KeptRecord, char *, int) { return false; }

bool platform_write_record(KeptRecord, const char *, char *, int) { return false; }

bool platform_hold_records(bool) { return true; }

void platform_say_about_records(const char *) {}

// Nothing is shown beside the handheld's game.
void platform_show_kept(const KeptView &) {}
