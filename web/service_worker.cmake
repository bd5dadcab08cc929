# Writes the site's service worker: web/sw.js with the names of the site's files it keeps and the
# site's version, a digest of those files, so that any change to the site is a new service worker.
# Run as cmake -DSOURCE=web/sw.js -DOUTPUT=site/sw.js -DSITE=site "-DFILES=a;b;c" -P this file.
set(digests "")
set(names "")
foreach(name IN LISTS FILES)
  file(SHA256 ${SITE}/${name} digest)
  string(APPEND digests "${name} ${digest}\n")
  if(names STREQUAL "")
    set(names "'${name}'")
  else()
    string(APPEND names ", '${name}'")
  endif()
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 SITE_VERSION)
set(SITE_FILES ${names})
configure_file(${SOURCE} ${OUTPUT} @ONLY)
