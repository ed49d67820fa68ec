# Recursos de uma correção / what a grader's run may use.
#
# Lido (com ".") pelos scripts dos corretores: quantos processadores e quanta
# memória a correção tem de fato, e quantas compilações e quantos casos rodam
# ao mesmo tempo dentro disso. O servidor pode mostrar 16 processadores e dar
# meio; pode ter gigabytes e dar à atividade 256 MB.
# Sourced by the graders' scripts: the CPUs and the memory the run is granted
# (not what the host shows), and how many compiles and cases fit in them.

# recursos_nucleos: the CPUs this process may use: its affinity (nproc), or
# fewer where its cgroup has a quota (v2 cpu.max, v1 cpu.cfs_quota_us over
# cpu.cfs_period_us), rounded up.
recursos_nucleos() {
    _nucleos=$(nproc 2> /dev/null || echo 1)
    _cota=$(recursos_cgroup cpu cpu.max cpu.cfs_quota_us)
    if [ -n "$_cota" ]; then
        case $_cota in
            max*) ;;
            *" "*)
                # cpu.max: "<quota> <period>"
                set -- $_cota
                _nucleos=$(recursos_menor "$_nucleos" $((($1 + $2 - 1) / $2)))
                ;;
            -*) ;;
            *)
                _periodo=$(recursos_cgroup cpu "" cpu.cfs_period_us)
                if [ -n "$_periodo" ] && [ "$_periodo" -gt 0 ]; then
                    _nucleos=$(recursos_menor "$_nucleos" $(((_cota + _periodo - 1) / _periodo)))
                fi
                ;;
        esac
    fi
    [ "$_nucleos" -ge 1 ] 2> /dev/null || _nucleos=1
    echo "$_nucleos"
}

# recursos_memoria_mb [bytes]: the memory granted, in MiB: the bytes given
# (VPL passes the activity's maximum in VPL_MAXMEMORY), else the cgroup's
# limit (v2 memory.max, v1 memory.limit_in_bytes); empty where nothing bounds it.
recursos_memoria_mb() {
    _bytes=$1
    if [ -z "$_bytes" ]; then
        _bytes=$(recursos_cgroup memory memory.max memory.limit_in_bytes)
    fi
    case $_bytes in
        '' | 0 | max | *[!0-9]*) return ;;
    esac
    # A v1 cgroup without a limit reports about 2^63.
    if [ "${#_bytes}" -ge 16 ]; then
        return
    fi
    echo $((_bytes / 1048576))
}

# recursos_trabalhos <CPUs> <MiB granted, or empty> <MiB each> <MiB for the rest>:
# how many at once: no more than the CPUs, or than fit in the memory, at
# least 1 and at most 8.
recursos_trabalhos() {
    _n=$1
    if [ -n "$2" ]; then
        _n=$(recursos_menor "$_n" $((($2 - $4) / $3)))
    fi
    _n=$(recursos_menor "$_n" 8)
    [ "$_n" -ge 1 ] || _n=1
    echo "$_n"
}

# recursos_passos <CPUs> <MiB granted, or empty>: "<steps> <MiB each>": how
# many of the runner's steps (a student's file compiled, a program linked, a
# case) run at once, and the memory each may take, so that together with the
# check's own processes (up to 250 MiB: CMake, the runner, the test servers)
# they stay within the grant; each step gets at least 256 MiB (a case of the
# list's model test that prints on every call passed 154). Nothing where no
# memory is granted.
recursos_passos() {
    [ -n "$2" ] || return 0
    _passos=$(recursos_trabalhos "$1" "$2" 256 250)
    _cada=$((($2 - 250) / _passos))
    [ "$_cada" -ge 256 ] || _cada=256
    echo "$_passos $_cada"
}

recursos_menor() {
    if [ "$1" -le "$2" ]; then echo "$1"; else echo "$2"; fi
}

# recursos_cgroup <controller> <v2 file> <v1 file>: that file of this
# process's cgroup, where one is mounted: at the path /proc/self/cgroup gives,
# or at the mount's root, as a container sees its own cgroup.
recursos_cgroup() {
    [ -r /proc/self/cgroup ] || return
    while IFS=: read -r _id _controladores _caminho; do
        if [ "$_id" = 0 ] && [ -z "$_controladores" ]; then
            [ -n "$2" ] || continue
            set -- "$1" "$2" "$3" "/sys/fs/cgroup$_caminho/$2" "/sys/fs/cgroup/$2"
        else
            case ",$_controladores," in
                *,"$1",*) ;;
                *) continue ;;
            esac
            set -- "$1" "$2" "$3" "/sys/fs/cgroup/$_controladores$_caminho/$3" \
                "/sys/fs/cgroup/$_controladores/$3" "/sys/fs/cgroup/$1$_caminho/$3" "/sys/fs/cgroup/$1/$3"
        fi
        _controlador=$1 _v2=$2 _v1=$3
        shift 3
        for _arquivo in "$@"; do
            if [ -r "$_arquivo" ]; then
                cat "$_arquivo"
                return
            fi
        done
        set -- "$_controlador" "$_v2" "$_v1"
    done < /proc/self/cgroup
}
