# The store key of a build meant for players. The tree's assets/settings.json carries the
# development key, whose private half is committed in dev/simulated_store/: anyone could sign
# purchases a build with it accepts. A package build is therefore given the real key,
#     cmake --preset package -DPONDREL_STORE_PUBLIC_KEY=<the app's Base64 public key from the
#                                                      Cafe Bazaar developer panel>
# and refuses to configure without it, or with the development key. The settings the package
# holds are written with that key in place of the development one.
#
# Included by the build (package builds only) and runnable alone for its test:
#     cmake -DSETTINGS=... -DDEV_KEY_PEM=... -DKEY=... -DOUT=... -P store_key_check.cmake
# SETTINGS: the tree's settings.json; DEV_KEY_PEM: the development private key; KEY: the key
# given; OUT: the settings file to write.

file(READ "${SETTINGS}" settings_text)
string(JSON tree_key GET "${settings_text}" store publicKey)
set(development_keys "${tree_key}")
# The development key's public half as derived from its private file, when openssl is there
# (settings.json may have been edited, the committed private key is what matters).
find_program(STORE_KEY_OPENSSL openssl)
if(STORE_KEY_OPENSSL AND EXISTS "${DEV_KEY_PEM}")
    execute_process(
        COMMAND ${STORE_KEY_OPENSSL} pkey -in "${DEV_KEY_PEM}" -pubout -outform DER
        COMMAND ${STORE_KEY_OPENSSL} base64 -A
        OUTPUT_VARIABLE derived OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE derived_rc
        ERROR_QUIET)
    if(derived_rc EQUAL 0 AND derived)
        list(APPEND development_keys "${derived}")
    endif()
endif()

set(where "Pass the app's real store key (Base64, from the Cafe Bazaar developer panel) as \
-DPONDREL_STORE_PUBLIC_KEY=... when configuring; scripts/package_size.sh passes a throwaway \
key of its own for measuring.")
if("${KEY}" STREQUAL "")
    message(FATAL_ERROR "A package build needs the store's public key: the one in "
                        "assets/settings.json is the development key. ${where}")
endif()
list(FIND development_keys "${KEY}" development_index)
if(NOT development_index EQUAL -1)
    message(FATAL_ERROR "PONDREL_STORE_PUBLIC_KEY is the development key, whose private half "
                        "is committed in dev/simulated_store/: a package must not accept "
                        "purchases signed with it. ${where}")
endif()
if(NOT "${KEY}" MATCHES "^[A-Za-z0-9+/]+=*$")
    message(FATAL_ERROR "PONDREL_STORE_PUBLIC_KEY is not Base64 text. ${where}")
endif()
string(JSON settings_text SET "${settings_text}" store publicKey "\"${KEY}\"")
file(WRITE "${OUT}" "${settings_text}\n")
