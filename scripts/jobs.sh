# Sourced by the scripts that build or test in parallel. JOBS, when set, is the
# most jobs each build and each test run may have at once; CMake's builds follow
# it through CMAKE_BUILD_PARALLEL_LEVEL, which also reaches the builds that the
# system tests start. Unset, every tool keeps its own number (the build tools
# all the processors).
if [ -n "${JOBS:-}" ]; then
  if ! [[ "$JOBS" =~ ^[1-9][0-9]*$ ]]; then
    echo "JOBS is '$JOBS', not a number of jobs" >&2
    exit 2
  fi
  export JOBS CMAKE_BUILD_PARALLEL_LEVEL="$JOBS"
fi

# jobs_or DEFAULT: the number of jobs to give a tool whose own default is DEFAULT.
jobs_or() { echo "${JOBS:-$1}"; }
