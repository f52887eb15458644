# cmake -DFILE=<file> -P checksum.cmake: writes <file>.sum, the file's SHA-1.
# Rewritten only when the sum changed, so its time stamp tells when the file did.
file(SHA1 "${FILE}" sum)
set(sum_file "${FILE}.sum")
if(EXISTS "${sum_file}")
  file(READ "${sum_file}" old)
  if(old STREQUAL "${sum}\n")
    return()
  endif()
endif()
file(WRITE "${sum_file}" "${sum}\n")
