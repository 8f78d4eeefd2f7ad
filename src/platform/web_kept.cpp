// The browser's kept records: one item each in the page's local storage,
// which the browser writes whole. A page whose storage is refused (a private
// window, site data turned off) or full plays on, and the page says once
// that nothing is kept. A full storage still gives back what it holds, and
// may still take an item that replaces one no shorter: its records are read
// and shown, and each write is tried before it is said to have failed.
#include <emscripten.h>

#include <cstdio>

#include "platform/kept_store.h"

namespace {
// The items' keys, by KeptRecord; a key moved aside gets ".bad" (then
// ".bad-2" ...) after it.
const char *const record_keys[] = {"lcdrive.best-score", "lcdrive.sound", "lcdrive.last-game",
                                   "lcdrive.best-game"};
const char *const record_places[] = {
    "the page's local storage item lcdrive.best-score", "the page's local storage item lcdrive.sound",
    "the page's local storage item lcdrive.last-game", "the page's local storage item lcdrive.best-game"};

const char *key_of(KeptRecord record) { return record_keys[static_cast<int>(record)]; }

// clang-format off
// 1 when the page may use its storage at all, 0 when it is refused. Only a
// read is tried: a full storage refuses a new item, yet reads, and may take
// a replacement.
EM_JS(int, storage_is_reachable, (), {
    try {
        window.localStorage.getItem('lcdrive.best-score');
        return 1;
    } catch (refused) {
        return 0;
    }
});

// 0 absent, 1 found (the text in `text`), 2 refused (why in `text`).
EM_JS(int, read_storage_item, (const char *key, char *text, int size), {
    try {
        const value = window.localStorage.getItem(UTF8ToString(key));
        if (value === null) return 0;
        // A value too long for a record is no record.
        stringToUTF8(lengthBytesUTF8(value) < size - 1 ? value : '?', text, size);
        return 1;
    } catch (refused) {
        stringToUTF8("the page's storage is refused (" + refused.name + ")", text, size);
        return 2;
    }
});

// 1 when written, 0 with why in `why`.
EM_JS(int, write_storage_item, (const char *key, const char *text, char *why, int size), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
        return 1;
    } catch (refused) {
        // Firefox names a full storage in its own way.
        const full = refused.name === 'QuotaExceededError' || refused.name === 'NS_ERROR_DOM_QUOTA_REACHED';
        stringToUTF8(full ? "the page's storage is full" : "the page's storage is refused (" + refused.name + ")",
                     why, size);
        return 0;
    }
});

// The item under the first free name after it; 1 with that name in `where`,
// 0 with why.
EM_JS(int, set_storage_item_aside, (const char *key, char *where, int size), {
    try {
        const storage = window.localStorage, name = UTF8ToString(key);
        for (let attempt = 1; attempt <= 100; ++attempt) {
            const aside = name + (attempt === 1 ? '.bad' : '.bad-' + attempt);
            if (storage.getItem(aside) !== null) continue;
            storage.setItem(aside, storage.getItem(name));
            storage.removeItem(name);
            stringToUTF8("the page's local storage item " + aside, where, size);
            return 1;
        }
        stringToUTF8('every name for it is taken', where, size);
    } catch (refused) {
        stringToUTF8("the page's storage is refused (" + refused.name + ")", where, size);
    }
    return 0;
});

EM_JS(void, say_in_page, (const char *line), {
    const text = 'lcdrive: ' + UTF8ToString(line);
    console.warn(text);
    if (Module.lcdriveSays) Module.lcdriveSays(text);
});
// clang-format on
}  // namespace

const char *platform_records_unavailable() {
    return storage_is_reachable()
               ? nullptr
               : "the page's storage is refused (a private window, or site data turned off)";
}

const char *platform_record_place(KeptRecord record) { return record_places[static_cast<int>(record)]; }

RecordReading platform_read_record(KeptRecord record, char *text, int size) {
    switch (read_storage_item(key_of(record), text, size)) {
        case 0:
            return RecordReading::absent;
        case 1:
            return RecordReading::found;
        default:
            return RecordReading::unreachable;
    }
}

bool platform_set_record_aside(KeptRecord record, char *where, int size) {
    return set_storage_item_aside(key_of(record), where, size) == 1;
}

bool platform_write_record(KeptRecord record, const char *text, char *why, int size) {
    return write_storage_item(key_of(record), text, why, size) == 1;
}

// The page's one thread reads and writes an item in one go: nothing of
// another tab runs between.
bool platform_hold_records(bool) { return true; }

void platform_say_about_records(const char *line) { say_in_page(line); }

void platform_show_kept(const KeptView &view) {
    EM_ASM(
        {
            if (Module.lcdriveKept) Module.lcdriveKept(UTF8ToString($0), !!$1);
        },
        view.best_text, view.muted ? 1 : 0);
}
