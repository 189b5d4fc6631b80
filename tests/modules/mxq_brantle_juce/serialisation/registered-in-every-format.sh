#!/usr/bin/env bash
# Checks that each built plug-in binary given carries the framework's
# registrations made at load: the serialisation registry's and the garbage
# collector's locks, the image type's registration, the "serialized_object"
# identifier and the two framework unit tests, together with the framework
# unit's static initialiser that runs them all. The framework is one unit in
# a static archive: a format linked without the whole archive would lose
# them without any error.
set -euo pipefail

if [ "$#" -eq 0 ]; then
    echo "usage: $0 <plug-in binary>..." >&2
    exit 2
fi

wanted=(
    '_GLOBAL__sub_I_mxq_brantle_juce.cpp'
    'mxq::GarbageCollector::singletonHolder'
    'mxq::SerializableFactory::singletonHolder'
    'mxq::SerializableFactory::serializedObjectId'
    'mxq::SerializableImage::registeredAtLoad'
    'mxq::blowFishExtendedTests'
    'mxq::storedCredentialsUnitTest'
)

status=0

for binary in "$@"; do
    if [ ! -f "$binary" ]; then
        echo "FAIL $binary: not built" >&2
        status=1
        continue
    fi

    # Names of the defined symbols, each looked for among the wanted ones.
    missing="$(nm -C --defined-only "$binary" | awk -v list="$(printf '%s\n' "${wanted[@]}")" '
        BEGIN { n = split (list, names, "\n"); for (i = 1; i <= n; ++i) if (names[i] != "") want[names[i]] = 1 }
        { name = $0; sub (/^[^ ]* [^ ]* /, "", name); if (name in want) found[name] = 1 }
        END { for (name in want) if (! (name in found)) print name }')"

    if [ -n "$missing" ]; then
        while IFS= read -r symbol; do
            echo "FAIL $binary: no $symbol" >&2
        done <<<"$missing"
        status=1
    else
        echo "ok   $binary: ${#wanted[@]} registrations"
    fi
done

exit "$status"
