% gtr
@% @
equ a
== b
