# Writes the page's service worker into the page folder, under the template's
# name: the template with the files it keeps, the digest of each, and the
# build's name, a digest of those files and of the template, so that every
# build is cached under a name of its own and replaces the one before.
#
#   cmake -DPAGE_DIR=<page folder> -DTEMPLATE=web/service-worker.js \
#         -DPAGE_FILES=lcdrive.html,lcdrive.js,... -P cmake/write_service_worker.cmake
foreach(variable PAGE_DIR TEMPLATE PAGE_FILES)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "write_service_worker.cmake needs -D${variable}=...")
  endif()
endforeach()

string(REPLACE "," ";" files "${PAGE_FILES}")
# The worker itself counts too: a changed worker is a new build, and never
# fills (or, failing, removes) the cache of the build it replaces.
file(SHA256 "${TEMPLATE}" template_digest)
set(digests "worker ${template_digest}\n")
set(file_digests "")
foreach(file IN LISTS files)
  if(NOT EXISTS "${PAGE_DIR}/${file}")
    message(FATAL_ERROR "The page folder ${PAGE_DIR} has no ${file}")
  endif()
  file(SHA256 "${PAGE_DIR}/${file}" digest)
  string(APPEND digests "${file} ${digest}\n")
  list(APPEND file_digests "${file}:${digest}")
endforeach()
string(SHA256 digest "${digests}")
string(SUBSTRING "${digest}" 0 16 PAGE_BUILD)
string(REPLACE ";" " " PAGE_FILES "${files}")
string(REPLACE ";" " " PAGE_DIGESTS "${file_digests}")
# Under the template's own name, which the page registers (page-facts.js).
get_filename_component(worker_file "${TEMPLATE}" NAME)
configure_file("${TEMPLATE}" "${PAGE_DIR}/${worker_file}" @ONLY)
