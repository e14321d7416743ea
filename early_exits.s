# bss offset of g is 0
# *** block 1  fail 2  branch 3  rdom -  dsc 3  next -  link 2  Type: BlockProc!
BB1:

fib:

	cmpwi	3,2
	bge	BB3
	blr			# Early return before the frame
# *** block 2  fail -  branch 3  rdom 1  dsc -  next -  link 3  Type: Then!
BB2:
# *** block 3  fail 4  branch 4  rdom 1  dsc 4  next 2  link 4  Type: If Join!
BB3:
# Parameter 0 = n
	addi	1,1,-12		# Allocate space on stack
	mflr	0		# Move link register into r0
	stw	0,0(1)		# Store link register onto stack
	stw	30,4(1)		#
	stw	31,8(1)		#
# Registers used by this proc: 32, Regs available: 32
# Scanning for vars in level 1
		# Move 1 params into proper registers
	mr	31,3		# Move r3 -> r31

	addi	3,31,-1
	bl	fib
	mr	30,3		# Copy in result from function
# *** block 4  fail 5  branch 5  rdom 3  dsc 5  next -  link 5  Type: Default!
BB4:
	addi	3,31,-2
	bl	fib
# *** block 5  fail -  branch -  rdom 4  dsc -  next -  link 6  Type: Default!
BB5:
	add	3,30,3		

__BB1_end:
	lwz	0,0(1)		# Restore link register from stack
	mtlr	0		# Move r0 into link register
	lwz	30,4(1)		#
	lwz	31,8(1)		#
	addi	1,1,12		# Restore stack
	blr

# *** block 6  fail 7  branch 8  rdom -  dsc 8  next -  link 7  Type: BlockProc!
BB6:

other:

	cmpw	3,4
	bne	BB8
	mr	3,4		# Move r4 -> r3
	blr			# Early return before the frame
# *** block 7  fail -  branch 8  rdom 6  dsc -  next -  link 8  Type: Then!
BB7:
# *** block 8  fail -  branch -  rdom 6  dsc -  next 7  link 9  Type: If Join!
BB8:
# Parameter 0 = a
# Parameter 1 = b
	addi	1,1,-12		# Allocate space on stack
	mflr	0		# Move link register into r0
	stw	0,0(1)		# Store link register onto stack
	stw	30,4(1)		#
	stw	31,8(1)		#
# Registers used by this proc: 32, Regs available: 32
# Scanning for vars in level 2
		# Move 2 params into proper registers
	mr	31,3		# Move r3 -> r31
	mr	30,4		# Move r4 -> r30

	mr	3,31		# Move r31 -> r3
	bl	write_long	# Print to stdout
	subf	3,30,31		

__BB6_end:
	lwz	0,0(1)		# Restore link register from stack
	mtlr	0		# Move r0 into link register
	lwz	30,4(1)		#
	lwz	31,8(1)		#
	addi	1,1,12		# Restore stack
	blr

# *** block 9  fail 10  branch 11  rdom -  dsc 11  next -  link 10  Type: BlockProc!
BB9:

constant:

	# Loading constant 100000 into r13
	lis	13,1		# Load high 16 bits
	ori	13,13,34464		# Add in low 16 bits
	cmpw	4,13
	ble	BB11
	li	3,-5
	blr			# Early return before the frame
# *** block 10  fail -  branch 11  rdom 9  dsc -  next -  link 11  Type: Then!
BB10:
# *** block 11  fail 12  branch 12  rdom 9  dsc 12  next 10  link 12  Type: If Join!
BB11:
# Parameter 0 = a
# Parameter 1 = b
	addi	1,1,-8		# Allocate space on stack
	mflr	0		# Move link register into r0
	stw	0,0(1)		# Store link register onto stack
	stw	31,4(1)		#
# Registers used by this proc: 32, Regs available: 32
# Scanning for vars in level 3
		# Move 2 params into proper registers
	mr	31,3		# Move r3 -> r31

	addi	3,31,1
	mulli	4,4,3
	bl	constant
# *** block 12  fail -  branch -  rdom 11  dsc -  next -  link 13  Type: Default!
BB12:
	add	3,3,31		

__BB9_end:
	lwz	0,0(1)		# Restore link register from stack
	mtlr	0		# Move r0 into link register
	lwz	31,4(1)		#
	addi	1,1,8		# Restore stack
	blr

# *** block 13  fail 14  branch 15  rdom -  dsc 15  next -  link 14  Type: BlockProc!
BB13:

store:

	cmpwi	4,0
	bge	BB15
	blr			# Early return before the frame
# *** block 14  fail -  branch 15  rdom 13  dsc -  next -  link 15  Type: Then!
BB14:
# *** block 15  fail -  branch -  rdom 13  dsc -  next 14  link 16  Type: If Join!
BB15:
# Parameter 0 = v
# Parameter 1 = where
# Registers used by this proc: 6, Regs available: 32
# Scanning for vars in level 4
		# Move 2 params into proper registers

	slwi	4,4,2
	addi	5,14,0		# Offset of ^g in bss
	add	4,4,5		
	lwz	5,0(4)
	add	3,3,5		
	stw	3,0(4)

__BB13_end:
	blr

# *** block 16  fail 17  branch 18  rdom -  dsc 18  next -  link 17  Type: BlockProc!
BB16:

framed:

	cmpw	7,6
	beq	BB18
	mr	3,5		# Move r5 -> r3
	blr			# Early return before the frame
# *** block 17  fail -  branch 18  rdom 16  dsc -  next -  link 18  Type: Then!
BB17:
# *** block 18  fail 19  branch -  rdom 16  dsc 19  next 17  link 19  Type: If Join!
BB18:
# Parameter 0 = a
# Parameter 1 = b
# Parameter 2 = c
# Parameter 3 = d
# Parameter 4 = e
	addi	1,1,-8		# Allocate space on stack
	mflr	0		# Move link register into r0
	stw	0,0(1)		# Store link register onto stack
	stw	31,4(1)		#
# Registers used by this proc: 32, Regs available: 32
# Scanning for vars in level 5
# Found buf Size 80
	addi	1,1,-80		# Allocate 80 bytes on stack for local vars
		# Move 5 params into proper registers
	mr	11,3		# Move r3 -> r11
	mr	8,4		# Move r4 -> r8
	mr	3,5		# Move r5 -> r3
	mr	4,6		# Move r6 -> r4

	li	7,0
	b	BB19
# *** block 20  fail -  branch 19  rdom 19  dsc -  next -  link 21  Type: WhileBody!
BB20:
	slwi	5,7,2
	addi	6,1,0	# Offset of ^buf
	add	6,5,6		
	mullw	5,7,11		
	add	5,5,8		
	stw	5,0(6)
	addi	7,7,1
# *** block 19  fail 20  branch 21  rdom 18  dsc 21  next -  link 20  Type: WhileHead!
BB19:
	cmpwi	7,20
	blt	BB20
# *** block 21  fail 22  branch 22  rdom 19  dsc 22  next 20  link 22  Type: WhileJoin!
BB21:
	addi	5,1,0	# Offset of ^buf
	addi	5,5,76
	lwz	31,0(5)
	bl	other
# *** block 22  fail -  branch -  rdom 21  dsc -  next -  link 23  Type: Default!
BB22:
	add	3,31,3		

__BB16_end:
	addi	1,1,80		# Restoring 80 bytes used by local vars
	lwz	0,0(1)		# Restore link register from stack
	mtlr	0		# Move r0 into link register
	lwz	31,4(1)		#
	addi	1,1,8		# Restore stack
	blr

# *** block 23  fail 24  branch 24  rdom -  dsc 24  next -  link 24  Type: BlockProc!
BB23:

main:

.globl main
.align 2
.globl _start
_start:

	lis	14,__bss_begin@ha		# Load BSS into r14
	addi	14,14,__bss_begin@l
# Registers used by this proc: 4, Regs available: 32
# Scanning for vars in level 6
	li	3,20
# load 3 into parameter 20
	bl	fib
# *** block 24  fail 25  branch 25  rdom 23  dsc 25  next -  link 25  Type: Default!
BB24:
	bl	write_long	# Print to stdout
	li	3,4
# load 3 into parameter 4
	li	4,4
# load 4 into parameter 4
	bl	other
# *** block 25  fail 26  branch 26  rdom 24  dsc 26  next -  link 26  Type: Default!
BB25:
	bl	write_long	# Print to stdout
	li	3,9
# load 3 into parameter 9
	li	4,4
# load 4 into parameter 4
	bl	other
# *** block 26  fail 27  branch 27  rdom 25  dsc 27  next -  link 27  Type: Default!
BB26:
	bl	write_long	# Print to stdout
	bl	write_line	# Write lf to stdout
	li	3,1
# load 3 into parameter 1
	li	4,1
# load 4 into parameter 1
	bl	constant
# *** block 27  fail 28  branch 28  rdom 26  dsc 28  next -  link 28  Type: Default!
BB27:
	bl	write_long	# Print to stdout
	li	3,1
# load 3 into parameter 1
	# Loading constant 200000 into r4
	lis	4,3		# Load high 16 bits
	ori	4,4,3392		# Add in low 16 bits
# load 4 into parameter 200000
	bl	constant
# *** block 28  fail 29  branch 29  rdom 27  dsc 29  next -  link 29  Type: Default!
BB28:
	bl	write_long	# Print to stdout
	li	3,5
# load 3 into parameter 5
	li	4,1
# load 4 into parameter 1
	bl	store
# *** block 29  fail 30  branch 30  rdom 28  dsc 30  next -  link 30  Type: Default!
BB29:
	li	3,6
# load 3 into parameter 6
	li	4,-1
# load 4 into parameter -1
	bl	store
# *** block 30  fail 31  branch 31  rdom 29  dsc 31  next -  link 31  Type: Default!
BB30:
	li	3,7
# load 3 into parameter 7
	li	4,1
# load 4 into parameter 1
	bl	store
# *** block 31  fail 32  branch 32  rdom 30  dsc 32  next -  link 32  Type: Default!
BB31:
	addi	3,14,0		# Offset of ^g in bss
	addi	3,3,4
	lwz	3,0(3)
	bl	write_long	# Print to stdout
	li	3,1
# load 3 into parameter 1
	li	4,2
# load 4 into parameter 2
	li	5,3
# load 5 into parameter 3
	li	6,4
# load 6 into parameter 4
	li	7,5
# load 7 into parameter 5
	bl	framed
# *** block 32  fail 33  branch 33  rdom 31  dsc 33  next -  link 33  Type: Default!
BB32:
	bl	write_long	# Print to stdout
	li	3,2
# load 3 into parameter 2
	li	4,3
# load 4 into parameter 3
	li	5,8
# load 5 into parameter 8
	li	6,5
# load 6 into parameter 5
	li	7,5
# load 7 into parameter 5
	bl	framed
# *** block 33  fail -  branch -  rdom 32  dsc -  next -  link -  Type: Default!
BB33:
	bl	write_long	# Print to stdout
	bl	write_line	# Write lf to stdout
	li	3,0
__BB23_end:

	#================================
	# Exit
	#================================

	li	0,1		# put the exit syscall number (1) in reg 0
	sc			# and exit

	#===================
	# CODE LIBRARY        
	#===================

	#===================
	# write_long        
	#===================
	# Writes a signed integer to stdout

write_long:
	addi	1,1,-16		# Allocate space on stack
	mr	4,1		# Copy stack pointer to r4
	mr	8,3		# Copy value we are printing to r8
	li	10,10		# load 10 into r10
	li	5,1		# load the count variable
	cmpwi	3,0		# Is the value we are dividing <0 ?
	bge	div_by_10	# If not skip ahead
	neg	3,3		# If negative we want to print the 2s complement
div_by_10:
	divw	6,3,10		# divide r3 by 10 and put result into r6
	mullw	7,6,10		# find remainder.  1st q*dividend
	subf	7,7,3		# then subtract from original = R
	cmpwi	7,0		# Is the remainder <0 (only for -2147483648) ?
	bge	digit_ok	# If not skip ahead
	neg	7,7		# The digit is the negated remainder
digit_ok:
	addi	7,7,0x30	# convert remainder to ascii
	stbu	7,-1(4)		# Store to backwards buffer
	mr	3,6		# move Quotient as new dividend
	addi	5,5,1		# Update length info
	cmpwi	6,0		# was quotient zero?
	bne	div_by_10	# if not keep dividing
	cmpwi	8,0		# was the original negative?
	bge	write_out	# if not skip ahead
	addi	5,5,1		# Adding an extra char
	li	7,'-'		# It's a minus sign
	stbu	7,-1(4)		# Store it with the rest
write_out:
	li	7,' '		# Load a space into r7
	stbu	7,-1(4)		# Save space to end of our buffer
	li	0,4		# put write syscall(4) into r0
	li	3,1		# write to stdout(1)
	sc			# syscall
	addi	1,1,16		# Restore stack
	blr			# return from subroutine


	#===================
	# write_line        
	#===================
	# Writes a linefeed to stdout

write_line:
	addi	1,1,-4		# Allocate space on stack
	lis	3,0x0a00	# Move linefeed into r3
	stw	3,0(1)		# Store linefeed onto stack
	mr	4,1		# Point r4 to linefeed
	li	0,4		# put write syscall(4) into r0
	li	3,1		# put stdout into r3
	li	5,1		# print one character
	sc			# Do syscall
	addi	1,1,4		# Restore stack
	blr			# Return

#.bss
.lcomm __bss_begin,0
.lcomm g,12,1
.data
